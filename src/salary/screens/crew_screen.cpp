/*
 * Runs the salary lists window: the lists of the current vessel in the upper grid, the lines of
 * the selected list in the lower one. The year, list type, language and current list sit in
 * state_, which is replaced whole by what the salary:: functions return. After a change, control
 * runs downwards: refresh_exp reads the lists, init_exp makes the selected one current, and
 * refresh_clist reads its lines. list_rows_ and line_rows_ hold what the grids show, row for row.
 * in_page_ is set while the code itself moves the list selection or a tab, so that the signals
 * raised start no action.
 */
#include "salary/screens/crew_screen.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "salary/generation.h"
#include "salary/print_job.h"
#include "salary/salary_document_maker.h"
#include "salary/screens/ed_crewl.h"
#include "salary/screens/ed_crews.h"
#include "salary/screens/screen_settings.h"
#include "storage/context.h"
#include "storage/years.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Decimal;

namespace {

util::Answer ask(const std::string& text, util::Buttons buttons, util::Icon icon,
                 std::optional<util::Answer> default_button = std::nullopt,
                 const std::string& title = {}) {
    return util::interaction().ask(text, buttons, icon, default_button, title);
}

// The question before a list or a line is deleted, titled as the deletions of the lists are.
bool delete_asked(const std::string& what) {
    return app::ask_delete(what, util::delete_title(util::DeleteTitle::kSpaced));
}

}  // namespace

// The order matters: the state comes first because the controls are built from its year, the grids
// are shaped once both exist, and set_type comes last, when every control it fills is there, to do
// the first load.
CrewScreen::CrewScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("crew"));
    setAttribute(Qt::WA_DeleteOnClose);
    const std::string cur_year = app::run_state().cur_year.empty()
                                     ? storage::context().settings().cur_year
                                     : app::run_state().cur_year;
    // The payments screen's year, when it is open.
    state_ = salary::initial_lists_state(cur_year, velmo_.payments_year());
    auto* layout = new QVBoxLayout(this);
    build_top(layout);
    build_lists(layout);
    build_lines(layout);
    shape_grids();
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] { refresh_exp(); });
    // The year may also be changed from the payments screen; change_year serves both ways in and
    // reloads only if the year really differs.
    connect(&velmo_, &app::Velmo::payments_year_changed, this, [this](int y) { change_year(y); });
    set_type(salary::kOwnersList);
}

CrewScreen::~CrewScreen() {
    app::detach_controls(this);
}

void CrewScreen::build_top(QVBoxLayout* layout) {
    auto* top = new QHBoxLayout();
    spYear = new QSpinBox(this);
    spYear->setObjectName(QStringLiteral("spYear"));
    // The range has to come before the value: a QSpinBox starts with a maximum of 99 and would cut
    // the year down to it.
    spYear->setRange(salary::kFirstListsYear, util::today().year());
    spYear->setValue(QString::fromStdString(state_.year).toInt());
    spYear->installEventFilter(this);
    auto* l_year = new QLabel(tr("&Year"), this);
    l_year->setBuddy(spYear);
    top->addWidget(l_year);
    top->addWidget(spYear);
    opOwner = new QRadioButton(this);
    opOwner->setObjectName(QStringLiteral("opOwner"));
    opCharterer = new QRadioButton(this);
    opCharterer->setObjectName(QStringLiteral("opCharterer"));
    opNational = new QRadioButton(this);
    opNational->setObjectName(QStringLiteral("opNational"));
    auto* types = new QButtonGroup(this);
    // Each button's id is the list type's own character, so the id reported on a click only has to
    // be cast back to char.
    types->addButton(opOwner, salary::kOwnersList);
    types->addButton(opCharterer, salary::kCharterersList);
    types->addButton(opNational, salary::kNationalList);
    top->addWidget(opOwner);
    top->addWidget(opCharterer);
    top->addWidget(opNational);
    connect(types, &QButtonGroup::idClicked, this,
            [this](int id) { set_type(static_cast<char>(id)); });
    top->addStretch();
    const app::LanguageButtons languages = app::language_buttons(this);
    btEnglish = languages.english;
    btRussian = languages.russian;
    // The language touches only the lower grid, so the lines alone are read again, with the
    // selected row kept.
    app::on_language_chosen(languages, this, [this](records::Language language) {
        state_ = salary::choose_language(state_, language);
        refresh_clist(true);
    });
    top->addWidget(btEnglish);
    top->addWidget(btRussian);
    ComPrint = new QPushButton(tr("&Print"), this);
    ComPrint->setObjectName(QStringLiteral("ComPrint"));
    ComPreview = new QPushButton(tr("Pre&view"), this);
    ComPreview->setObjectName(QStringLiteral("ComPreview"));
    connect(ComPrint, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("PRINT")); });
    connect(ComPreview, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("VIEW")); });
    btWord = new QToolButton(this);
    btWord->setObjectName(QStringLiteral("btWord"));
    btWord->setText(QStringLiteral("W"));
    btWord->setToolTip(tr("Generate Salary List"));
    connect(btWord, &QToolButton::clicked, this, [this] { word_list(); });
    top->addWidget(ComPrint);
    top->addWidget(ComPreview);
    top->addWidget(btWord);
    layout->addLayout(top);
}

void CrewScreen::build_lists(QVBoxLayout* layout) {
    pgLists = new QTabWidget(this);
    pgLists->setObjectName(QStringLiteral("pgLists"));
    auto* list_page = new QWidget(pgLists);
    auto* list_layout = new QVBoxLayout(list_page);
    lists_model = new app::ListModel({{QString()},
                                      {tr("Accepted")},
                                      {tr("Period")},
                                      {tr("Port")},
                                      {tr("Amount"), app::kAlignNumber}},
                                     this);
    // Shows the rows of list_rows_; after that vector changes, reload() has to be called for the
    // grid to follow, as refresh_exp does. A list without an acceptance date shows an empty cell.
    lists_model->show_rows<salary::ListRow>(list_rows_, [](const salary::ListRow& r, int column) {
        switch (column) {
            case 1:
                return r.acc_date.empty() ? QString() : QString::fromStdString(r.acc_date.to_dmy());
            case 2:
                return QString::fromStdString(r.period);
            case 3:
                return app::shown(r.port);
            case 4:
                return QString::fromStdString(r.acc_amo.to_string(2));
            default:
                return QString();
        }
    });
    lists = new QTableView(list_page);
    lists->setObjectName(QStringLiteral("lists"));
    lists->setModel(lists_model);
    lists->setColumnHidden(0, true);
    lists->installEventFilter(this);
    list_layout->addWidget(lists);
    auto* list_total = new QHBoxLayout();
    list_total->addStretch();
    lists_total = new QLineEdit(list_page);
    lists_total->setObjectName(QStringLiteral("lists_total"));
    lists_cur = new app::DoubleLabel(list_page);
    lists_cur->setObjectName(QStringLiteral("lists_cur"));
    list_total->addWidget(lists_total);
    list_total->addWidget(lists_cur);
    list_layout->addLayout(list_total);
    // The EDIT and ADD pages are empty and act as buttons: page_clicked goes back to the first
    // page and starts the action. It knows them by index, so the order of the tabs must match it.
    // The lower grid's tabs work the same way.
    pgLists->addTab(list_page, tr(" &LIST"));
    pgLists->addTab(new QWidget(pgLists), tr(" &EDIT"));
    pgLists->addTab(new QWidget(pgLists), tr(" A&DD"));
    layout->addWidget(pgLists, 1);
    connect(pgLists, &QTabWidget::currentChanged, this,
            [this](int index) { page_clicked(pgLists, index); });
}

void CrewScreen::build_lines(QVBoxLayout* layout) {
    pgLines = new QTabWidget(this);
    pgLines->setObjectName(QStringLiteral("pgLines"));
    auto* line_page = new QWidget(pgLines);
    auto* line_layout = new QVBoxLayout(line_page);
    lines_model = new app::ListModel({{QString()},
                                      {tr("Name")},
                                      {tr("Rank")},
                                      {QString()},
                                      {QString()},
                                      {tr("Amount"), app::kAlignNumber}},
                                     this);
    lines_model->show_rows<salary::LineRow>(line_rows_, [](const salary::LineRow& r, int column) {
        switch (column) {
            case 1:
                return app::shown(r.name);
            case 2:
                return app::shown(r.rank);
            case 5:
                return " " + QString::fromStdString(r.amount.to_string(2));
            default:
                return QString();
        }
    });
    lines = new QTableView(line_page);
    lines->setObjectName(QStringLiteral("lines"));
    lines->setModel(lines_model);
    for (int c : {0, 3, 4}) lines->setColumnHidden(c, true);
    lines->installEventFilter(this);
    connect(lines, &QTableView::doubleClicked, this, [this] { edit_line(false); });
    line_layout->addWidget(lines);
    auto* line_total = new QHBoxLayout();
    line_total->addStretch();
    lines_total = new QLineEdit(line_page);
    lines_total->setObjectName(QStringLiteral("lines_total"));
    lines_cur = new app::DoubleLabel(line_page);
    lines_cur->setObjectName(QStringLiteral("lines_cur"));
    line_total->addWidget(lines_total);
    line_total->addWidget(lines_cur);
    line_layout->addLayout(line_total);
    pgLines->addTab(line_page, tr("LI&ST"));
    pgLines->addTab(new QWidget(pgLines), tr("EDI&T"));
    pgLines->addTab(new QWidget(pgLines), tr("&ADD"));
    pgLines->addTab(new QWidget(pgLines), tr("&GENERATE"));
    pgLines->addTab(new QWidget(pgLines), tr("&CLEAR LIST"));
    layout->addWidget(pgLines, 1);
    connect(pgLines, &QTabWidget::currentChanged, this,
            [this](int index) { page_clicked(pgLines, index); });
}

// Runs after both grids have their models, because the connection below is to the selection model,
// and setModel replaces that. Widths are counted in average characters and so follow the font.
void CrewScreen::shape_grids() {
    const int ch = fontMetrics().averageCharWidth();
    for (QTableView* view : {lists, lines}) {
        app::make_row_list(view);
        view->setAlternatingRowColors(true);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setWordWrap(false);
    }
    // The caption names a list by its period and a line by its seaman.
    audit_screens::add_history(
        lists, "CREWLS",
        [this] {
            // With no current row, row() is -1, which must not reach list_code.
            const int row = lists->currentIndex().row();
            return row < 0 ? std::string() : list_code(row);
        },
        [this] {
            const int row = lists->currentIndex().row();
            return row < 0
                       ? std::string()
                       : "Salary list " + util::trim(list_rows_[static_cast<size_t>(row)].period);
        });
    audit_screens::add_history(
        lines, "CREWLIST",
        [this] {
            const int row = lines->currentIndex().row();
            return row < 0 ? std::string() : line_code(row);
        },
        [this] {
            const int row = lines->currentIndex().row();
            return row < 0 ? std::string() : util::trim(line_rows_[static_cast<size_t>(row)].name);
        });
    lists->setColumnWidth(1, ch * 13);
    lists->setColumnWidth(2, ch * 28);
    lists->setColumnWidth(3, ch * 24);
    lines->setColumnWidth(1, ch * 36);
    lines->setColumnWidth(2, ch * 26);
    for (QLineEdit* total : {lists_total, lines_total}) {
        app::make_read_only(total);
        total->setAlignment(Qt::AlignRight);
        total->setMaximumWidth(ch * 16 + 12);
    }
    // Moving between cells of one row changes nothing. While in_page_ is set the grid is being
    // refilled or a row selected by code, and the method doing that decides itself when init_exp
    // runs.
    connect(lists->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row() && !in_page_) init_exp();
            });
    setMinimumSize(ch * 100, ch * 60);
}

// Brings the captions, the checked type, the currency and the year in line with state_. Checking a
// radio button from code raises no idClicked, so this does not come back to set_type.
void CrewScreen::show_controls() {
    const salary::ListsControls c =
        salary::controls_of(state_, velmo_.mVessel.toStdString(), currencies(), util::today());
    setWindowTitle(QString::fromStdString(c.caption));
    opOwner->setText(QString::fromStdString(c.type_names[0]));
    opCharterer->setText(tr("CHARTERER'S"));
    opNational->setText(QString::fromStdString(c.type_names[2]));
    opOwner->setChecked(state_.own_chrs == salary::kOwnersList);
    opCharterer->setChecked(state_.own_chrs == salary::kCharterersList);
    opNational->setChecked(state_.own_chrs == salary::kNationalList);
    lists_cur->setCaption(QString::fromStdString(c.currency));
    lines_cur->setCaption(QString::fromStdString(c.currency));
    // The maximum goes first, since the spin box would cut a later year down to the old one.
    spYear->setMaximum(c.last_year);
    spYear->setValue(QString::fromStdString(state_.year).toInt());
}

void CrewScreen::set_type(char own_chrs) {
    state_ = salary::choose_type(state_, own_chrs);
    refresh_exp();
}

// `row` must be a valid row: it indexes list_rows_ unchecked, so callers rule out -1 first. The
// same holds for line_code.
std::string CrewScreen::list_code(int row) const {
    return list_rows_[static_cast<size_t>(row)].kod_crls;
}

std::string CrewScreen::line_code(int row) const {
    return line_rows_[static_cast<size_t>(row)].kod_crew;
}

int CrewScreen::selected_list_row() const {
    const QModelIndex index = lists->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int CrewScreen::selected_line_row() const {
    const QModelIndex index = lines->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Unlike the current row, the highlight can be taken off while the current index stays. The two
// deletions use this stricter test, the editors the looser one.
int CrewScreen::highlighted_row(const QTableView* view) {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid() || !view->selectionModel()->isRowSelected(index.row(), {})) return -1;
    return index.row();
}

// Selects without running init_exp, so a caller that wants the list made current does that itself.
// A row out of range, such as -1 for an empty grid, changes nothing. in_page_ is false on return
// in any case, so a caller that still needs it must set it again.
void CrewScreen::select_list_row(int row) {
    in_page_ = true;
    if (row >= 0 && row < lists_model->rowCount()) {
        lists->setCurrentIndex(lists_model->index(row, 1));
        lists->selectRow(row);
    }
    in_page_ = false;
}

// Reads the lists again and shows their total. `noclear` keeps the selected row number, cut to the
// last row: row 4 with three rows left becomes row 2. `norefresh` leaves out init_exp, so the
// current list and the lower grid stay as they are until the caller sees to them.
void CrewScreen::refresh_exp(bool noclear, bool norefresh) {
    show_controls();
    // Taken before the reload, which empties the rows the selection belongs to.
    const int kept = noclear ? selected_list_row() : -1;
    const std::string vessel = app::stored(velmo_.mVessel);
    in_page_ = true;
    list_rows_.clear();
    if (!util::blank(vessel)) list_rows_ = salary::read_lists(vessel, state_.own_chrs, state_.year);
    lists_model->reload();
    Decimal total;
    for (const salary::ListRow& r : list_rows_) total += r.acc_amo;
    lists_total->setText(QString::fromStdString(total.to_string(2)));
    if (!list_rows_.empty()) lists->resizeColumnToContents(2);
    in_page_ = false;
    // In place, the row selected stays selected; otherwise the latest list is.
    select_list_row(noclear && kept >= 0 ? std::min(kept, lists_model->rowCount() - 1)
                                         : lists_model->rowCount() - 1);
    if (!norefresh) init_exp();
}

// Makes the selected list current in state_ and shows its lines. If lists are there but none is
// selected, the first is taken; if there are none, the current list becomes the empty code and the
// lower grid is emptied with a total of zero.
void CrewScreen::init_exp() {
    int row = selected_list_row();
    if (row < 0 && lists_model->rowCount() > 0) row = 0;
    state_ = salary::make_current(state_, row < 0 ? std::string() : list_code(row));
    if (row < 0) {
        line_rows_.clear();
        lines_model->reload();
        lines_total->setText(QString::fromStdString(Decimal().to_string(2)));
        return;
    }
    refresh_clist();
}

// Reads the current list's lines again and shows their total. With `notclear` the selected row is
// kept, or the last one taken when that row is gone: row 4 of a list now four lines long becomes
// row 3. Without it no row is chosen here and the grid goes back to the top.
void CrewScreen::refresh_clist(bool notclear) {
    const int selected_line = selected_line_row();
    line_rows_.clear();
    if (!state_.kod_crls.empty()) {
        salary::upgrade_lines_table(state_.year);
        line_rows_ = salary::read_line_rows(state_.kod_crls, state_.year, state_.language);
    }
    lines_model->reload();
    Decimal total;
    for (const salary::LineRow& r : line_rows_) total += r.amount;
    lines_total->setText(QString::fromStdString(total.to_string(2)));
    const int rows = lines_model->rowCount();
    if (notclear && rows > 0) {
        const int row = selected_line >= 0 && selected_line < rows ? selected_line : rows - 1;
        lines->setCurrentIndex(lines_model->index(row, 1));
        lines->selectRow(row);
    }
    if (!notclear) lines->scrollToTop();
    if (rows > 0) {
        lines->resizeColumnToContents(1);
        lines->resizeColumnToContents(2);
    }
}

void CrewScreen::show_list_amount() {
    // The operation on the lines wrote the list's amount; the row of the list shows it again.
    const int row = selected_list_row();
    const std::string current = state_.kod_crls;
    // norefresh keeps the lower grid untouched, but the reload selects the last list, so the
    // earlier row is selected again and the list code put back into state_.
    refresh_exp(false, true);
    select_list_row(row);
    state_ = salary::make_current(state_, current);
}

// True when there was an error, which has then been shown. Callers here go on to refresh the grids
// after a failure as well, so that the screen shows what the tables hold.
bool CrewScreen::reported(const xbase::Status& st) {
    if (st.ok()) return false;
    ask(st.message(), util::Buttons::kOk, util::Icon::kStop);
    return true;
}

// `n` is a request: the year that counts is the one salary::change_year puts into the state, and
// the spin box is set to that and its value returned. The lists are read again only when the year
// has changed.
int CrewScreen::change_year(int n) {
    const std::string before = state_.year;
    state_ = salary::change_year(state_, n, util::today());
    if (state_.year != before) refresh_exp();
    spYear->setValue(QString::fromStdString(state_.year).toInt());
    return spYear->value();
}

void CrewScreen::page_clicked(QTabWidget* pages, int index) {
    // Index 0 is the grid's own page. Going back to it below raises currentChanged again, which is
    // stopped here.
    if (index <= 0 || in_page_) return;
    in_page_ = true;
    // Back to the first page before the action starts, so the same tab can be clicked again: a tab
    // that is already current raises no currentChanged.
    pages->setCurrentIndex(0);
    in_page_ = false;
    if (pages == pgLists) {
        if (index == 1) edit_list(false);
        if (index == 2) edit_list(true);
    } else {
        switch (index) {
            case 1:
                edit_line(false);
                break;
            case 2:
                edit_line(true);
                break;
            case 3:
                new_list();
                break;
            case 4:
                clear_list();
                break;
            default:
                break;
        }
    }
}

void CrewScreen::edit_list(bool adding) {
    // After the editor, the focus is back on the row it left or saved.
    struct FocusBack {
        QWidget* grid;
        // Runs on each way out, the early returns included. Being declared before the editor, it
        // is destroyed after it, so the focus moves once the editor is gone.
        ~FocusBack() { grid->setFocus(Qt::OtherFocusReason); }
    } back{lists};
    const std::string vessel = app::stored(velmo_.mVessel);
    if (adding) {
        if (const std::string refusal = salary::add_list_refusal(vessel); !refusal.empty()) {
            ask(refusal, util::Buttons::kOk, util::Icon::kQuestion);
            return;
        }
        EdCrewl editor(QString::fromLatin1(salary::kAddMode), vessel, state_.own_chrs, {},
                       state_.year, this);
        const std::string code = editor.run();
        if (code.empty()) return;
        // The reload ends on the last list, but the new one may stand elsewhere in the order, so
        // it is looked for by its code and then made current.
        refresh_exp();
        for (int row = 0; row < lists_model->rowCount(); ++row) {
            if (list_code(row) == code) select_list_row(row);
        }
        init_exp();
        return;
    }
    if (lists_model->rowCount() == 0) return;
    const int row = std::max(0, selected_list_row());
    EdCrewl editor(QString::fromLatin1(salary::kEditMode), vessel, state_.own_chrs, list_code(row),
                   state_.year, this);
    if (editor.run().empty()) return;
    refresh_exp(true, true);
    select_list_row(row);
    init_exp();
}

void CrewScreen::delete_list() {
    // Only the highlighted row: Del after the highlight was taken off deletes nothing.
    const int row = highlighted_row(lists);
    if (row < 0) return;
    if (!delete_asked(list_rows_[static_cast<size_t>(row)].period)) return;
    bool ledger_changed = false;
    reported(salary::delete_list(list_code(row), state_.year, &ledger_changed));
    // Listeners of payments_changed hear of the deletion only if delete_list reports that the
    // ledger was changed.
    if (ledger_changed) emit velmo_.payments_changed();
    refresh_exp();
}

void CrewScreen::edit_line(bool adding) {
    struct FocusBack {
        QWidget* grid;
        ~FocusBack() { grid->setFocus(Qt::OtherFocusReason); }
    } back{lines};
    if (adding) {
        if (const std::string refusal = salary::add_line_refusal(state_); !refusal.empty()) {
            ask(refusal, util::Buttons::kOk, util::Icon::kQuestion);
            return;
        }
        EdCrews editor(QString::fromLatin1(salary::kLineAddMode), state_.list->header, {}, this);
        const std::string code = editor.run();
        if (code.empty()) return;
        // The order counts: the list's amount is stored first, then the lines are read, then the
        // upper grid, which would otherwise show the old amount.
        reported(salary::refresh_list_amount(state_.kod_crls, state_.year));
        refresh_clist();
        show_list_amount();
        for (int row = 0; row < lines_model->rowCount(); ++row) {
            if (line_code(row) == code) lines->selectRow(row);
        }
        return;
    }
    if (lines_model->rowCount() == 0 || !state_.list) return;
    const int row = std::max(0, selected_line_row());
    EdCrews editor(QString::fromLatin1(salary::kLineEditMode), state_.list->header, line_code(row),
                   this);
    if (editor.run().empty()) return;
    reported(salary::refresh_list_amount(state_.kod_crls, state_.year));
    refresh_clist(true);
    show_list_amount();
}

void CrewScreen::delete_line() {
    // Only the highlighted row: Del after the highlight was taken off deletes nothing.
    const int row = highlighted_row(lines);
    if (row < 0) return;
    if (!delete_asked(app::shown(line_rows_[static_cast<size_t>(row)].name).toStdString())) return;
    reported(salary::delete_line(line_code(row), state_.year));
    refresh_exp(false);
}

void CrewScreen::new_list() {
    if (state_.kod_crls.empty() || !state_.list) return;
    if (const std::string refusal = salary::generate_refusal(state_); !refusal.empty()) {
        ask(refusal, util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    const salary::GenerationResult generated =
        salary::generate_list(state_.list->header, velmo_.mKod_f, pricing());
    // An error does not end the method: the grids are read again either way, so that they show
    // what is stored.
    if (!generated.error.empty()) ask(generated.error, util::Buttons::kOk, util::Icon::kStop);
    refresh_clist();
    show_list_amount();
}

void CrewScreen::clear_list() {
    if (state_.kod_crls.empty()) return;
    // No is the default answer, and anything but Yes leaves the list alone.
    if (ask(salary::kClearQuestion, util::Buttons::kYesNo, util::Icon::kQuestion,
            util::Answer::kNo) != util::Answer::kYes) {
        return;
    }
    reported(salary::clear_list(state_.kod_crls, state_.year).status());
    refresh_clist();
    show_list_amount();
}

// Builds the same job for print and view; `what_do` only tells report_ which of them to do. The
// layout name and headings are kept in members, with an empty text for a heading the job does not
// have.
void CrewScreen::do_rep(const QString& what_do) {
    if (state_.kod_crls.empty()) return;
    const report::PrintJob job = salary::salary_print_job(
        state_.kod_crls, state_.year, state_.language, currencies(), util::tables_code_page());
    filrep = QString::fromStdString(job.layout);
    for (int i = 0; i < 4; ++i) {
        const auto e = job.header.find("sal" + std::to_string(i + 1));
        const auto r = job.header.find("salr" + std::to_string(i + 1));
        sal[i] = e != job.header.end() ? QString::fromStdString(e->second) : QString();
        salr[i] = r != job.header.end() ? QString::fromStdString(r->second) : QString();
    }
    report_.show(job, what_do, this);
}

void CrewScreen::word_list() {
    if (state_.kod_crls.empty()) return;
    // The returned pointer is dropped at once: the document has already been shown by the time it
    // comes back.
    salary::make_salary_document(state_.kod_crls, state_.year, state_.language,
                                 util::tables_code_page());
}

// Gives the keys their meaning: Del deletes in either grid, Enter edits a line or takes over the
// year. Returning true ends the handling there, so the grid or spin box never sees the key.
bool CrewScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == lists && key == Qt::Key_Delete) {
            delete_list();
            return true;
        }
        if (watched == lines && key == Qt::Key_Delete) {
            delete_line();
            return true;
        }
        if (watched == lines && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            edit_line(false);
            return true;
        }
        if (watched == spYear && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            change_year(spYear->value());
            // The focus leaves the spin box only after change_year, because its FocusOut puts back
            // the year held in state_.
            lists->setFocus();
            return true;
        }
    }
    if (watched == spYear && event->type() == QEvent::MouseButtonDblClick) {
        change_year(spYear->value());
        lists->setFocus();
        return true;
    }
    if (watched == spYear && event->type() == QEvent::FocusOut) {
        // A year typed but not confirmed with Enter or a double click is dropped when the focus
        // goes.
        spYear->setValue(QString::fromStdString(state_.year).toInt());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace salary_screens
