/*
 * Runs the vessel's crew screen: a list with its sums, a wage panel, and the ways into the editor,
 * the full description and the service history. An action first changes list_; then
 * show_controls() takes captions, sums and enabled pages from the crew logic, and redraw() copies
 * the row order into order_ and reloads the grid, whose cells CrewRows reads row by row. The
 * current row drives the rest through ini_h(), which announces its seaman to the application and
 * prices the wage panel. page_ holds the page in force and the tab bar is made to follow it. If
 * the list cannot be created, list_ stays empty and the screen opens without rows.
 */
#include "crew/screens/screw.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "crew/screens/bigscrew.h"
#include "crew/screens/ed_screw.h"
#include "crew/screens/money.h"
#include "util/codepage.h"
#include "util/interaction.h"
#include "util/text.h"

namespace crew_screens {
namespace {

QLineEdit* read_only_box(QWidget* parent, const QString& name, int chars) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    app::make_read_only(box);
    box->setAlignment(Qt::AlignRight);
    // One digit of spare room plus 12 pixels: 5 characters at 8 pixels a digit give 60. The count
    // box keeps this width, while fit_sums() replaces that of the two sums.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * (chars + 1) + 12);
    return box;
}

// A failure of the list's table is the clerk's news.
void reported(const xbase::Status& status) {
    if (!status.ok())
        util::interaction().ask(status.message(), util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace

// The grid's rows, read from C_screw as the grid shows them: the code in the hidden column 0,
// then the five columns of the crew screen. The row last read is kept for its five cells.
class CrewRows : public app::RowSource {
  public:
    // Both references point to members of Screw, so a new order assigned to order_ is seen here at
    // once. The kept row is not renewed by that, which is why redraw() calls forget().
    CrewRows(crew::CrewList& list, const std::vector<uint32_t>& order)
        : list_(list), order_(order) {}
    int count() const override { return int(order_.size()); }
    QString cell(int row, int column) const override {
        // The row is read again when another one is asked for, and also when the last read gave
        // nothing, so a failed read is not kept.
        if (row != cached_ || !row_) {
            row_ = list_.row_at(order_[size_t(row)]);
            cached_ = row;
        }
        if (!row_) return {};
        // The code goes out as hex digits, so that the cell is plain text whatever bytes the code
        // holds.
        if (column == 0) return QString::fromLatin1(app::code(row_->kod_scr).toHex());
        const std::array<std::string, 5> cells = crew::screw_cells(*row_);
        const std::string& text = cells[size_t(column - 1)];
        // The grid counts the hidden code column and screw_cells() does not: grid columns 1 to 5
        // are cells 0 to 4. The names and the rank, columns 1 and 2, are table text and go through
        // app::shown(); the others are converted directly.
        return column <= 2 ? app::shown(text) : QString::fromStdString(text);
    }
    // The rows were read again.
    void forget() { cached_ = -1; }

  private:
    crew::CrewList& list_;
    const std::vector<uint32_t>& order_;
    mutable int cached_ = -1;
    mutable std::optional<crew::CrewRow> row_;
};

// Takes a snapshot: later changes in velmo do not reach a context already made, so
// vessel_changed() builds a new one. The code page is only pointed to, not owned.
crew::CrewContext crew_context(const app::Velmo& velmo) {
    crew::CrewContext c;
    c.mVessel = app::stored(velmo.mVessel);
    c.mKod_f = velmo.mKod_f;
    c.mWageCur = app::stored(velmo.mWageCur);
    c.SPR_cur = app::setting("SPR_CUR", "USD");
    c.SPR_rub = app::setting("SPR_RUB", "RUB");
    c.code_page = &util::tables_code_page();
    return c;
}

// Screw

Screw::Screw(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("screw"));
    auto made = crew::CrewList::create(crew_context(velmo_));
    if (made.ok()) list_ = std::move(*made);
    // The widgets are built after list_, because build_grid() hands the list to the row source,
    // and before the first refresh, which writes into them.
    build();
    // Without a vessel the list stays empty: EDIT has nothing to edit.
    if (list_ && !velmo_.mVessel.trimmed().isEmpty()) refresh_exp();
    if (list_) show_totals();
    setWindowTitle(list_ ? app::shown(list_->caption()) : QStringLiteral("Vessel's Crew"));
    connect(&velmo_, &app::Velmo::vessel_changed, this, &Screw::vessel_changed);
    connect(&velmo_, &app::Velmo::charter_period_changed, this, &Screw::vessel_changed);
    show_page(kList);
}

Screw::~Screw() {
    app::detach_controls(this);
}

// The page comes from page_ and not from the list's own state, so the crew logic should be given
// this state and not list_->state().
crew::CrewState Screw::state() const {
    crew::CrewState s = list_ ? list_->state() : crew::CrewState{};
    s.page = page_;
    return s;
}

void Screw::build() {
    QLayout* top = build_top();
    build_grid();
    build_sums();
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    money1 = new Money(this);

    // The grid over its sums, or over the wage panel on the WAGE page: the panel never takes the
    // grid's width.
    auto* body = new QVBoxLayout;
    body->setSpacing(0);
    body->addWidget(grid1, 1);
    body->addSpacing(4);
    // The sums and the wage panel share the place under the grid; show_page() shows one and hides
    // the other.
    body->addWidget(sums_);
    body->addWidget(money1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    setTabOrder(grid1, operating);
    setTabOrder(operating, english);
    setTabOrder(english, overview_button);
    setTabOrder(overview_button, history_button);
    resize(digit * 110, grid1->fontMetrics().height() * 34);
}

QLayout* Screw::build_top() {
    pages = new QTabBar(this);
    pages->setObjectName(QStringLiteral("pages"));
    // The order of the tabs is the order of the page numbers: a tab's index is used directly as a
    // crew::CrewPage, so the two must change together.
    for (const QString& caption : {tr("&LIST"), tr("&EDIT"), tr("&ADD"), tr("&WAGE")})
        pages->addTab(caption);
    pages->setExpanding(false);
    // Connected only after the tabs are added: the first tab added becomes current and fires this
    // signal, which would run choose_page() before the grid exists.
    connect(pages, &QTabBar::currentChanged, this, &Screw::choose_page);

    // The status and language buttons.
    opStatus = new QButtonGroup(this);
    operating = new QRadioButton(tr("&OPERATING"), this);
    archive = new QRadioButton(tr("A&RCHIVE"), this);
    operating->setObjectName(QStringLiteral("operating"));
    archive->setObjectName(QStringLiteral("archive"));
    // The button ids are the crew::CrewStatus values themselves; choose_status() casts the id
    // back.
    opStatus->addButton(operating, int(crew::CrewStatus::kOperating));
    opStatus->addButton(archive, int(crew::CrewStatus::kArchive));
    operating->setChecked(true);
    // idClicked answers to clicks and not to setChecked(), so preselecting OPERATING above starts
    // no refresh.
    connect(opStatus, &QButtonGroup::idClicked, this, &Screw::choose_status);

    languages_ = app::language_buttons(this);
    english = languages_.english;
    russian = languages_.russian;
    app::on_language_chosen(languages_, this,
                            [this](records::Language chrl) { choose_language(chrl); });

    overview_button = new QToolButton(this);
    overview_button->setObjectName(QStringLiteral("overview_button"));
    overview_button->setText(tr("&Full Description"));
    overview_button->setToolTip(tr("Full Description"));
    connect(overview_button, &QToolButton::clicked, this, &Screw::open_overview);
    history_button = new QToolButton(this);
    history_button->setObjectName(QStringLiteral("history_button"));
    history_button->setText(tr("Service &History"));
    history_button->setToolTip(tr("Service History"));
    connect(history_button, &QToolButton::clicked, this, &Screw::open_history);

    auto* top = new QHBoxLayout;
    top->addWidget(pages);
    top->addStretch();
    top->addWidget(operating);
    top->addWidget(archive);
    top->addSpacing(12);
    top->addWidget(english);
    top->addWidget(russian);
    top->addSpacing(12);
    top->addWidget(overview_button);
    top->addWidget(history_button);
    return top;
}

void Screw::build_grid() {
    // The code in the hidden column 0, then the five columns of the crew screen.
    model_ = new app::ListModel({{}, {}, {}, {{}, app::kAlignNumber}, {{}, app::kAlignNumber}, {}},
                                this);
    if (list_) {
        auto rows = std::make_unique<CrewRows>(*list_, order_);
        // The model owns the row source; rows_ is a plain pointer kept so that redraw() can call
        // forget(). It is set only when there is a list.
        rows_ = rows.get();
        model_->set_source(std::move(rows));
    }
    grid1 = new QTableView(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setModel(model_);
    grid1->setColumnHidden(0, true);
    app::make_row_list(grid1);
    audit_screens::add_history(
        grid1, "SHIPCREW",
        [this] {
            const std::optional<crew::CrewRow> row = current_row();
            return row ? row->kod_scr : std::string();
        },
        [this] {
            const std::optional<crew::CrewRow> row = current_row();
            return row ? util::trim(row->fam_name) + " " + util::trim(row->giv_name)
                       : std::string();
        });
    // Tab leaves the grid for the next control of the tab order instead of walking through the
    // cells.
    grid1->setTabKeyNavigation(false);
    const int row = grid1->fontMetrics().height() + 6;
    grid1->verticalHeader()->setDefaultSectionSize(row);
    // Room for a header and six seamen on either page: the wage panel never squeezes the grid.
    grid1->setMinimumHeight(row * 7 + 2 * grid1->frameWidth());
    // The column headers sort: a click on the names or the rank orders the list, and the sort
    // indicator stands over the column the list is ordered by.
    app::sort_by_header(
        grid1, [this](int column, bool ascending) { return sort_by_column(column, ascending); });
    QHeaderView* h = grid1->horizontalHeader();
    h->setHighlightSections(false);
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    h->setMinimumSectionSize(digit * 4);
    // The names column takes whatever width the four fixed columns leave.
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    grid1->setColumnWidth(2, digit * 18);
    grid1->setColumnWidth(3, digit * 13);
    grid1->setColumnWidth(4, digit * 13);
    grid1->setColumnWidth(5, digit * 23);
    // The names column keeps room for its header and a name of some length.
    grid1->setMinimumWidth(digit * (26 + 18 + 13 + 13 + 23) + 2 * grid1->frameWidth() +
                           grid1->verticalScrollBar()->sizeHint().width());
    // Both are watched because the events arrive at different objects: keys at the table, resizes
    // of the visible area and double clicks at its viewport.
    grid1->installEventFilter(this);
    grid1->viewport()->installEventFilter(this);
    connect(h, &QHeaderView::sectionResized, this, [this] { fit_sums(); });
    // The selection model is created by setModel(), so this connection has to come after it.
    // Setting another model later would need the connection made again.
    connect(grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ini_h(); });
}

void Screw::build_sums() {
    // The count and the two sums under the grid, each sum under its column.
    count_box = read_only_box(this, QStringLiteral("count_box"), 5);
    sum_rating = read_only_box(this, QStringLiteral("sum_rating"), 12);
    sum_bonus = read_only_box(this, QStringLiteral("sum_bonus"), 12);
    sums_ = new QWidget(this);
    auto* sums = new QHBoxLayout(sums_);
    sums->setContentsMargins(0, 0, 0, 0);
    sums->setSpacing(0);
    auto* count_label = new QLabel(tr("Count"), sums_);
    sums->addWidget(count_label);
    sums->addSpacing(6);
    sums->addWidget(count_box);
    sums->addStretch();
    sums->addWidget(sum_rating);
    sums->addWidget(sum_bonus);
    const int digit = count_box->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // The 23 digits match the starting width of the last column; fit_sums() sets the exact size
    // later.
    sums_tail_ = new QSpacerItem(digit * 23, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    sums->addSpacerItem(sums_tail_);
}

void Screw::fit_sums() {
    // Column resizes can call this while the grid is being built, before build_sums() has run. The
    // spacer is made last there, so once it exists the sum boxes do too.
    if (!sum_rating || !sums_tail_) return;
    sum_rating->setFixedWidth(grid1->columnWidth(3));
    sum_bonus->setFixedWidth(grid1->columnWidth(4));
    const int scroll =
        grid1->verticalScrollBar()->isVisible() ? grid1->verticalScrollBar()->width() : 0;
    // The spacer stands for all that lies to the right of the second sum's column. With a last
    // column of 184 pixels, a frame of 1 and a visible scroll bar of 16 it is 201 wide, which puts
    // the sums under columns 3 and 4.
    sums_tail_->changeSize(grid1->columnWidth(5) + grid1->frameWidth() + scroll, 1,
                           QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A layout does not notice a changed spacer by itself and would keep the old positions until
    // it is invalidated.
    if (sums_->layout()) sums_->layout()->invalidate();
}

void Screw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_sums();
}

// A failure is reported and the screen then shows whatever the list holds. With a list date given,
// the title and the rows are renewed but the sums and the page tabs are left as they were.
void Screw::refresh_exp(bool noclear, xbase::Date date_list) {
    if (!list_) return;
    reported(list_->refresh_exp(noclear, date_list));
    setWindowTitle(app::shown(list_->caption()));
    if (date_list.empty()) show_totals();
    redraw();
}

void Screw::show_totals() {
    show_controls();
}

void Screw::show_controls() {
    if (!list_) return;
    const crew::CrewControls c = crew::controls_of(state(), list_->context());
    setWindowTitle(app::shown(c.caption));
    count_box->setText(QString::fromStdString(c.count));
    sum_rating->setText(QString::fromStdString(c.sum_rating));
    sum_bonus->setText(QString::fromStdString(c.sum_bonus));
    std::vector<QString> captions = {QString()};
    for (const crew::HeaderButton& h : c.columns) captions.push_back(app::shown(h.caption));
    model_->set_captions(captions);
    // The logic counts its columns without the hidden code column, so its column 0 is grid column
    // 1. The empty first caption above makes up for the same difference.
    app::set_sort_indicator(grid1, c.sorted_column + 1, true);
    set_tab_enabled(kEdit, c.edit_enabled);
    set_tab_enabled(kAdd, c.add_enabled);
    set_tab_enabled(kWage, c.wage_enabled);
}

void Screw::set_tab_enabled(int page, bool enabled) {
    // A tab bar moves off a current tab that is disabled, onto EDIT or ADD perhaps: the list
    // page is taken instead, and no editor opens.
    if (!enabled && int(page_) == page) show_page(kList);
    // Disabling the current tab makes the tab bar choose another and fire currentChanged. The flag
    // makes choose_page() ignore that, and the tab of page_ is then set again.
    switching_page_ = true;
    pages->setTabEnabled(page, enabled);
    if (pages->currentIndex() != int(page_)) pages->setCurrentIndex(int(page_));
    switching_page_ = false;
}

void Screw::redraw() {
    if (!list_) return;
    // The new order and the dropped row must be in place before the reload, because the model
    // reads its cells through both.
    order_ = list_->row_order();
    rows_->forget();
    model_->reload();
    // The first row becomes current, at column 1 because column 0 is hidden. A caller that wants
    // another row selects it after redraw().
    if (model_->rowCount() > 0) grid1->setCurrentIndex(model_->index(0, 1));
    fit_sums();
    // Called directly because an empty list sets no current row and so gives no signal, yet the
    // wage panel must still drop the seaman it showed.
    ini_h();
}

void Screw::show_language() {
    if (!list_) return;
    languages_.show(list_->chrl());
}

// The grid row is turned into a record number through order_ and read afresh from the list, not
// taken from the row kept for the cells. Nothing is returned without a list, without a current
// row, or for a row beyond the end of order_.
std::optional<crew::CrewRow> Screw::current_row() const {
    const QModelIndex current = grid1->currentIndex();
    if (!list_ || !current.isValid() || current.row() >= int(order_.size())) return std::nullopt;
    return list_->row_at(order_[size_t(current.row())]);
}

// A row can be current without being selected, as after the selection is cleared; such a row is
// not returned here.
std::optional<crew::CrewRow> Screw::highlighted_row() const {
    const QModelIndex current = grid1->currentIndex();
    if (!current.isValid() || !grid1->selectionModel()->isRowSelected(current.row(), {}))
        return std::nullopt;
    return current_row();
}

// Needs list_ to be set. If the code is unknown or its record is not among the rows shown, the
// current row stays where it is.
void Screw::select_code(const std::string& kod_scr) {
    const std::optional<uint32_t> recno = list_->recno_of(kod_scr);
    for (size_t row = 0; recno && row < order_.size(); ++row) {
        if (order_[row] == *recno) grid1->setCurrentIndex(model_->index(int(row), 1));
    }
}

void Screw::choose_page(int page) {
    if (switching_page_) return;
    if (page == kEdit || page == kAdd) {
        // EDIT and ADD act as buttons: the editor, then the list page again.
        switching_page_ = true;
        pages->setCurrentIndex(kList);
        switching_page_ = false;
        // The screen is back on the list page before the editor opens, so EDIT chosen from the
        // WAGE page ends on LIST.
        show_page(kList);
        edit(page == kAdd);
        return;
    }
    show_page(page);
}

void Screw::show_page(int page) {
    const crew::CrewState s =
        list_ ? crew::choose_page(state(), crew::CrewPage(page), list_->context()) : state();
    // The logic decides which page really results and may answer with another than the one asked
    // for; the tab bar is then moved to it below, with the flag set so that no second page change
    // starts.
    page_ = s.page;
    const bool wage = list_ && crew::controls_of(s, list_->context()).wage_panel_shown;
    money1->setVisible(wage);
    money1->setEnabled(wage);
    sums_->setVisible(!wage);
    if (pages->currentIndex() != int(page_)) {
        switching_page_ = true;
        pages->setCurrentIndex(int(page_));
        switching_page_ = false;
    }
    if (wage) {
        ini_h(true);
        // The panel takes room under the grid: a window too low for both grows (in the main
        // window, its frame), so that neither covers the other.
        layout()->activate();
        // Only what is missing is added: a minimum of 500 by 560 against a size of 520 by 500
        // gives -20 by 60, which expandedTo() turns into 0 by 60, so the window is never made
        // narrower.
        const QSize missing = (minimumSizeHint() - size()).expandedTo(QSize(0, 0));
        QWidget* frame = isWindow() || !parentWidget() ? this : parentWidget();
        // isEmpty() is true as soon as one side is 0, as in 0 by 60, so the height is tested by
        // itself.
        if (!missing.isEmpty() || missing.height() > 0) frame->resize(frame->size() + missing);
    }
}

void Screw::edit(bool adding) {
    if (!list_) return;
    std::string code;
    if (adding) {
        // Asked again here, so that the editor does not open for adding when the logic does not
        // allow it, whatever the tab showed.
        if (!crew::controls_of(state(), list_->context()).add_enabled) return;
        EdScrew editor(crew::EditMode::kAdd, list_->context(), {}, this);
        code = editor.run();
    } else {
        const std::optional<crew::CrewRow> row = current_row();
        if (!row) return;
        EdScrew editor(crew::EditMode::kEdit, list_->context(), row->kod_scr, this);
        code = editor.run();
    }
    if (!code.empty()) {
        // The refresh makes the first row current, so the saved assignment is selected after it.
        // An empty code means the editor was cancelled, and the list is left alone.
        refresh_exp();
        select_code(code);
    }
    grid1->setFocus();
}

bool Screw::sort_by_column(int column, bool ascending) {
    // Only ascending order is offered. False tells the header that nothing was sorted.
    if (!list_ || !ascending) return false;
    const std::optional<crew::CrewOrder> order =
        crew::order_of_column(column - 1, list_->context());
    if (!order) return false;  // a column that does not sort leaves the indicator where it was
    reported(list_->set_order(*order));
    redraw();
    return true;
}

void Screw::choose_status(int status) {
    if (!list_) return;
    reported(list_->set_status(crew::CrewStatus(status)));
    // The page in force may not be possible under the new status, so it is settled first;
    // show_controls() then sets the tabs for the page that remains.
    show_page(int(crew::settle_page(state(), list_->context()).page));
    show_controls();
    redraw();
}

void Screw::choose_language(records::Language chrl) {
    if (!list_) return;
    reported(list_->set_language(chrl));
    show_controls();
    redraw();
}

void Screw::vessel_changed() {
    if (!list_) return;
    reported(list_->set_context(crew_context(velmo_)));
    show_controls();
    redraw();
    // The wage panel prices with the period now current.
    if (page_ == crew::CrewPage::kWage) ini_h(true);
}

// The seaman is announced on every page, but the panel is priced only on the WAGE page or when
// DoRefr asks for it. Without a current row nothing is announced, and an empty row is priced so
// that the panel does not go on showing the seaman before.
void Screw::ini_h(bool DoRefr) {
    const std::optional<crew::CrewRow> row = current_row();
    if (row) emit velmo_.crew_seaman_chosen(app::code(row->kod_man));
    if (page_ != crew::CrewPage::kWage && !DoRefr) return;
    if (!list_) return;
    money1->show_panel(list_->wage_panel(row ? *row : crew::CrewRow{}));
}

void Screw::del_exp() {
    // Delete acts on the highlighted row only: a row no longer highlighted is not deleted.
    const std::optional<crew::CrewRow> row = highlighted_row();
    if (!list_ || !row) return;
    const std::string name = crew::deletion_name(*row, *list_->context().code_page);
    if (!app::ask_delete(name, util::delete_title(util::DeleteTitle::kJoined))) return;
    if (list_->delete_assignment(row->kod_scr) == crew::DeleteResult::kGone) {
        // Nothing was deleted: the clerk is told rather than left to wonder.
        util::interaction().ask(name +
                                    " was not deleted: another workstation holds or has removed "
                                    "the assignment.",
                                util::Buttons::kOk, util::Icon::kExclamation);
    }
    // Runs after a refused deletion too, so that the grid shows the list as it now stands.
    show_controls();
    redraw();
}

void Screw::open_overview() {
    if (!list_) return;
    {
        Bigscrew overview(*this, this);
        // The overview lives on the stack, so the pointer is valid only while run() lasts and is
        // cleared before the block destroys the window.
        bigscrew_ = &overview;
        velmo_.add_form(QStringLiteral("Bigscrew"), &overview);
        overview.run();
        bigscrew_ = nullptr;
    }
    // The overview was given this screen to work on, so the language buttons, sums and rows are
    // taken from the list again once it has closed.
    show_language();
    show_totals();
    redraw();
    grid1->setFocus();
}

void Screw::open_history() {
    const std::optional<crew::CrewRow> row = current_row();
    // Without a current row, or with a blank seaman code, the button does nothing.
    if (!row || util::blank(row->kod_man)) return;
    velmo_.DoSinglForm(QStringLiteral("history"), false, QVariant(app::code(row->kod_man)));
}

bool Screw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int column = grid1->currentIndex().column();
        // Without a current cell the column is -1, and the keys go on to the table as they do in
        // columns 4 and 5. Returning true below stops a key here.
        if (column >= 1 && column <= 3) {
            if (key->key() == Qt::Key_Delete) {
                del_exp();
                return true;
            }
            // Typed characters go nowhere in the names, rank and wage columns.
            if (!key->text().isEmpty() && key->text()[0].isPrint()) return true;
        }
    }
    // The visible area also changes when the scroll bar comes or goes, without the screen itself
    // being resized, so the sums are fitted again.
    if (watched == grid1->viewport() && event->type() == QEvent::Resize) fit_sums();
    if (watched == grid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QWidget::eventFilter(watched, event);
        // A double click on the row already current gives no currentRowChanged, so its seaman is
        // announced here. False lets the grid handle the click as usual.
        ini_h();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace crew_screens
