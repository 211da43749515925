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
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "crew/screens/bigscrew.h"
#include "crew/screens/ed_screw.h"
#include "crew/screens/money.h"
#include "util/codepage.h"
#include "util/text.h"

namespace crew_screens {
namespace {

QLineEdit* read_only_box(QWidget* parent, const QString& name, int chars) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('9')) * (chars + 1) + 12);
    return box;
}

std::string setting(const app::RunState& state, const char* name, const char* fallback) {
    const std::string value = util::trim(state.vars.text(name));
    return value.empty() ? fallback : value;
}

}  // namespace

crew::CrewContext crew_context(const app::Velmo& velmo) {
    crew::CrewContext c;
    c.mVessel = app::stored(velmo.mVessel);
    c.mKod_f = velmo.mKod_f;
    c.mWageCur = app::stored(velmo.mWageCur);
    const app::RunState& state = const_cast<app::Velmo&>(velmo).state();
    c.SPR_cur = setting(state, "SPR_CUR", "USD");
    c.SPR_rub = setting(state, "SPR_RUB", "RUB");
    c.code_page = &util::tables_code_page();
    return c;
}

// ScrewModel

void ScrewModel::set_rows(std::vector<crew::CrewRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    cells_.clear();
    cells_.reserve(rows_.size());
    for (const crew::CrewRow& r : rows_) {
        const std::array<std::string, 5> c = crew::screw_cells(r);
        cells_.push_back({app::shown(c[0]), app::shown(c[1]), QString::fromStdString(c[2]),
                          QString::fromStdString(c[3]), QString::fromStdString(c[4])});
    }
    endResetModel();
}

int ScrewModel::row_of(const std::string& kod_scr) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kod_scr == kod_scr) return int(i);
    return -1;
}

int ScrewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ScrewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 6;
}

QVariant ScrewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    if (role == Qt::TextAlignmentRole) {
        return index.column() == 3 || index.column() == 4
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return app::code(rows_[size_t(index.row())].kod_scr);
    return cells_[size_t(index.row())][size_t(index.column() - 1)];
}

// Screw

Screw::Screw(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("screw"));
    auto made = crew::CrewList::create(crew_context(velmo_));
    if (made.ok()) list_ = std::move(*made);
    build();
    if (list_ && !velmo_.mVessel.trimmed().isEmpty()) refresh_exp();
    // Without a vessel the list stays empty: EDIT has nothing to edit.
    if (list_ && velmo_.mVessel.trimmed().isEmpty()) show_totals();
    setWindowTitle(list_ ? app::shown(list_->caption()) : QStringLiteral("Vessel's Crew"));
    connect(&velmo_, &app::Velmo::vessel_changed, this, &Screw::vessel_changed);
    connect(&velmo_, &app::Velmo::charter_period_changed, this, &Screw::vessel_changed);
    show_page(kList);
}

Screw::~Screw() {
    app::detach_controls(this);
}

void Screw::build() {
    pages = new QTabBar(this);
    pages->setObjectName(QStringLiteral("pages"));
    for (const char* caption : {"&LIST", "&EDIT", "&ADD", "&WAGE"})
        pages->addTab(QString::fromLatin1(caption));
    pages->setExpanding(false);
    connect(pages, &QTabBar::currentChanged, this, &Screw::choose_page);

    // The status and language buttons.
    opStatus = new QButtonGroup(this);
    operating = new QRadioButton(tr("&OPERATING"), this);
    archive = new QRadioButton(tr("A&RCHIVE"), this);
    operating->setObjectName(QStringLiteral("operating"));
    archive->setObjectName(QStringLiteral("archive"));
    opStatus->addButton(operating, 1);
    opStatus->addButton(archive, 2);
    operating->setChecked(true);
    connect(opStatus, &QButtonGroup::idClicked, this, &Screw::choose_status);

    opRL = new QButtonGroup(this);
    english = app::language_button(this, app::NamesLanguage::kEnglish);
    russian = app::language_button(this, app::NamesLanguage::kRussian);
    english->setObjectName(QStringLiteral("english"));
    russian->setObjectName(QStringLiteral("russian"));
    opRL->addButton(english, 1);
    opRL->addButton(russian, 2);
    english->setChecked(true);
    connect(opRL, &QButtonGroup::idClicked, this, &Screw::choose_language);

    overview_button = new QToolButton(this);
    overview_button->setObjectName(QStringLiteral("overview_button"));
    overview_button->setText(tr("&Full Description"));
    overview_button->setToolTip(QStringLiteral("Full Description"));
    connect(overview_button, &QToolButton::clicked, this, &Screw::open_overview);
    history_button = new QToolButton(this);
    history_button->setObjectName(QStringLiteral("history_button"));
    history_button->setText(tr("Service &History"));
    history_button->setToolTip(QStringLiteral("Service History"));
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

    // The header buttons over the grid, one option group.
    header = new QButtonGroup(this);
    header->setExclusive(true);
    auto* header_row = new QHBoxLayout;
    header_row->setContentsMargins(0, 0, 0, 0);
    header_row->setSpacing(0);
    const std::array<crew::HeaderButton, 5> captions =
        crew::screw_header_buttons(list_ ? list_->context() : crew::CrewContext{});
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromStdString(captions[size_t(i)].caption), this);
        b->setObjectName(QStringLiteral("header%1").arg(i + 1));
        b->setCheckable(captions[size_t(i)].enabled);
        b->setEnabled(captions[size_t(i)].enabled);
        b->setFocusPolicy(Qt::NoFocus);
        header->addButton(b, i + 1);
        header_buttons[size_t(i)] = b;
        header_row->addWidget(b);
    }
    header_buttons[0]->setChecked(true);
    header_row->addStretch();
    connect(header, &QButtonGroup::idClicked, this, &Screw::choose_header);

    model_ = new ScrewModel(this);
    grid1 = new QTableView(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setModel(model_);
    grid1->setColumnHidden(0, true);
    grid1->horizontalHeader()->hide();
    app::make_row_list(grid1);
    audit_screens::add_history(grid1, "SHIPCREW");
    grid1->setTabKeyNavigation(false);
    grid1->verticalHeader()->setDefaultSectionSize(grid1->fontMetrics().height() + 6);
    const int digit = grid1->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    QHeaderView* h = grid1->horizontalHeader();
    h->setMinimumSectionSize(digit * 4);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    grid1->setColumnWidth(2, digit * 18);
    grid1->setColumnWidth(3, digit * 13);
    grid1->setColumnWidth(4, digit * 13);
    grid1->setColumnWidth(5, digit * 23);
    // The names column keeps room for its header and a name of some length.
    grid1->setMinimumWidth(digit * (26 + 18 + 13 + 13 + 23) + 2 * grid1->frameWidth() +
                           grid1->verticalScrollBar()->sizeHint().width());
    grid1->installEventFilter(this);
    grid1->viewport()->installEventFilter(this);
    connect(h, &QHeaderView::sectionResized, this, [this] { fit_header(); });
    connect(grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ini_h(); });

    money1 = new Money(this);
    money1->list = list_.get();
    money1->setMinimumWidth(digit * 44);

    // The count and the two sums under the grid, at the grid's full width.
    count_box = read_only_box(this, QStringLiteral("count_box"), 5);
    sum_rating = read_only_box(this, QStringLiteral("sum_rating"), 12);
    sum_bonus = read_only_box(this, QStringLiteral("sum_bonus"), 12);
    sums_ = new QWidget(this);
    auto* sums = new QHBoxLayout(sums_);
    sums->setContentsMargins(0, 0, 0, 0);
    sums->setSpacing(0);
    sums->addWidget(new QLabel(tr("Count"), sums_));
    sums->addSpacing(6);
    sums->addWidget(count_box);
    sums->addStretch();
    sums->addWidget(sum_rating);
    sums->addWidget(sum_bonus);
    sums_tail_ = new QSpacerItem(digit * 23, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    sums->addSpacerItem(sums_tail_);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addLayout(header_row);
    left->addWidget(grid1, 1);
    left->addSpacing(4);
    left->addWidget(sums_);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(money1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    setTabOrder(grid1, operating);
    setTabOrder(operating, english);
    setTabOrder(english, overview_button);
    setTabOrder(overview_button, history_button);
    resize(digit * 110, grid1->fontMetrics().height() * 30);
}

void Screw::fit_header() {
    const int frame = grid1->frameWidth();
    for (int i = 0; i < 5; ++i) {
        int w = grid1->columnWidth(i + 1);
        if (i == 0) w += frame;
        header_buttons[size_t(i)]->setFixedWidth(std::max(w, 8));
    }
    // The two sums under their columns.
    if (!sum_rating || !sums_tail_) return;
    sum_rating->setFixedWidth(grid1->columnWidth(3));
    sum_bonus->setFixedWidth(grid1->columnWidth(4));
    const int scroll =
        grid1->verticalScrollBar()->isVisible() ? grid1->verticalScrollBar()->width() : 0;
    sums_tail_->changeSize(grid1->columnWidth(5) + grid1->frameWidth() + scroll, 1,
                           QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (sums_->layout()) sums_->layout()->invalidate();
}

void Screw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_header();
}

void Screw::refresh_exp(bool noclear, xbase::Date date_list) {
    if (!list_) return;
    (void)list_->refresh_exp(noclear, date_list);
    setWindowTitle(app::shown(list_->caption()));
    if (date_list.empty()) show_totals();
    redraw();
}

void Screw::show_totals() {
    const crew::CrewTotals& t = list_->totals();
    count_box->setText(QString::number(t.count));
    sum_rating->setText(amount_text(t.sum_rating));
    sum_bonus->setText(amount_text(t.sum_bonus));
    set_tab_enabled(kEdit, list_->edit_enabled());
    set_tab_enabled(kWage, list_->wage_enabled());
}

void Screw::set_tab_enabled(int page, bool enabled) {
    // A tab bar moves off a current tab that is disabled, onto EDIT or ADD perhaps: the list
    // page is taken instead, and no editor opens.
    if (!enabled && page_ == page) show_page(kList);
    switching_page_ = true;
    pages->setTabEnabled(page, enabled);
    if (pages->currentIndex() != page_) pages->setCurrentIndex(page_);
    switching_page_ = false;
}

void Screw::redraw() {
    if (!list_) return;
    model_->set_rows(list_->rows());
    if (model_->rowCount() > 0) grid1->setCurrentIndex(model_->index(0, 1));
    fit_header();
    ini_h();
}

void Screw::show_language() {
    if (!list_) return;
    opRL->button(int(list_->chrl()))->setChecked(true);
}

const crew::CrewRow* Screw::current_row() const {
    const QModelIndex current = grid1->currentIndex();
    if (!current.isValid() || current.row() >= int(model_->rows().size())) return nullptr;
    return &model_->rows()[size_t(current.row())];
}

void Screw::select_code(const std::string& kod_scr) {
    const int row = model_->row_of(kod_scr);
    if (row >= 0) grid1->setCurrentIndex(model_->index(row, 1));
}

void Screw::choose_page(int page) {
    if (switching_page_) return;
    if (page == kEdit || page == kAdd) {
        // EDIT and ADD act as buttons: the editor, then the list page again.
        switching_page_ = true;
        pages->setCurrentIndex(kList);
        switching_page_ = false;
        show_page(kList);
        edit(page == kAdd);
        return;
    }
    show_page(page);
}

void Screw::show_page(int page) {
    page_ = page;
    const bool wage = page == kWage;
    money1->setVisible(wage);
    money1->setEnabled(wage);
    sums_->setVisible(!wage);
    if (pages->currentIndex() != page) {
        switching_page_ = true;
        pages->setCurrentIndex(page);
        switching_page_ = false;
    }
    if (wage) ini_h(true);
}

void Screw::edit(bool adding) {
    if (!list_) return;
    std::string code;
    if (adding) {
        if (util::blank(list_->context().mVessel)) return;
        EdScrew editor(crew::EditMode::kAdd, list_->context(), {}, this);
        code = editor.run();
    } else {
        const crew::CrewRow* row = current_row();
        if (!row) return;
        EdScrew editor(crew::EditMode::kEdit, list_->context(), row->kod_scr, this);
        code = editor.run();
    }
    if (!code.empty()) {
        refresh_exp();
        select_code(code);
    }
    grid1->setFocus();
}

void Screw::choose_header(int button) {
    if (!list_) return;
    if (button == 1) (void)list_->set_order(crew::CrewOrder::kName);
    if (button == 2) (void)list_->set_order(crew::CrewOrder::kRank);
    redraw();
}

void Screw::choose_status(int status) {
    if (!list_) return;
    (void)list_->set_status(status == 2 ? crew::CrewStatus::kArchive
                                        : crew::CrewStatus::kOperating);
    setWindowTitle(app::shown(list_->caption()));
    show_page(kList);
    show_totals();
    redraw();
}

void Screw::choose_language(int chrl) {
    if (!list_) return;
    (void)list_->set_language(chrl == 2 ? crew::Language::kRussian : crew::Language::kEnglish);
    money1->language = list_->chrl();
    show_totals();
    redraw();
}

void Screw::vessel_changed() {
    if (!list_) return;
    list_->set_context(crew_context(velmo_));
    setWindowTitle(app::shown(list_->caption()));
    show_totals();
    redraw();
    // The wage panel prices with the period now current.
    if (page_ == kWage) ini_h(true);
}

void Screw::ini_h(bool DoRefr) {
    const crew::CrewRow* row = current_row();
    if (row) emit velmo_.crew_seaman_chosen(app::code(row->kod_man));
    if (page_ != kWage && !DoRefr) return;
    money1->mKod_t = list_ ? list_->mkod_t() : std::string();
    money1->language = list_ ? list_->chrl() : crew::Language::kEnglish;
    if (row) {
        money1->mPosition = row->position;
        money1->mbonus = row->pbonus;
        money1->mfactor = row->factor;
        money1->text1->setText(app::shown(util::trim(row->fam_name)));
    } else {
        money1->mPosition.clear();
        money1->mbonus = {};
        money1->mfactor = {};
        money1->text1->clear();
    }
    money1->refresh_exp();
}

void Screw::del_exp() {
    const crew::CrewRow* row = current_row();
    if (!list_ || !row) return;
    const std::string code = row->kod_scr;
    if (list_->del_exp(code) == crew::DeleteResult::kDeleted)
        count_box->setText(QString::number(count_box->text().toInt() - 1));
    set_tab_enabled(kEdit, list_->row_count() > 0);
    redraw();
}

void Screw::open_overview() {
    if (!list_) return;
    {
        Bigscrew overview(*this, this);
        bigscrew_ = &overview;
        velmo_.add_form(QStringLiteral("Bigscrew"), &overview);
        overview.run();
        bigscrew_ = nullptr;
    }
    show_language();
    show_totals();
    redraw();
    grid1->setFocus();
}

void Screw::open_history() {
    const crew::CrewRow* row = current_row();
    if (!row || util::blank(row->kod_man)) return;
    velmo_.DoSinglForm(QStringLiteral("history"), false, QVariant(app::code(row->kod_man)));
}

bool Screw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int column = grid1->currentIndex().column();
        if (column >= 1 && column <= 3) {
            if (key->key() == Qt::Key_Delete) {
                del_exp();
                return true;
            }
            // Typed characters go nowhere in the names, rank and wage columns.
            if (!key->text().isEmpty() && key->text()[0].isPrint()) return true;
        }
    }
    if (watched == grid1->viewport() && event->type() == QEvent::Resize) fit_header();
    if (watched == grid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QWidget::eventFilter(watched, event);
        ini_h();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace crew_screens
