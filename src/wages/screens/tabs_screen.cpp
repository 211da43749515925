/*
 * Shows one charter period's wage table and turns each user action into a new state. A control's
 * signal calls a wages:: function with the current state, apply() stores the state it returns, and
 * show_state() rewrites the controls from controls_of(). The three grids read their rows straight
 * from controls_, so that member has to be refreshed before their models reload. The showing_ flag
 * is up during that rewrite, so signals caused by the screen's own setters are not taken for user
 * input. Deleting, generating and saving in the rank editor change the stored table first and then
 * come back through wages::reread().
 */
#include "wages/screens/tabs_screen.h"

#include "app/shared/amount_box.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "audit/screens/history_window.h"
#include "storage/context.h"
#include "util/interaction.h"
#include "util/text.h"
#include "wages/screens/ed_tabl.h"
#include "wages/staff_print.h"
#include "wages/working_table.h"

namespace wages_screens {
namespace {

// The constructor opens the scratch table under this alias and fill_working_table() finds it again
// by the same name, so both must use this constant.
constexpr const char* kWorkingAlias = "c_tabl";

// The width is only a minimum, so a layout stretch can still widen the box. Two spare characters
// are added: 10 characters at an average of 7 pixels give (10 + 2) * 7 = 84 pixels.
QLineEdit* read_only_box(QWidget* parent, int chars, bool amount) {
    auto* box = new QLineEdit(parent);
    app::make_read_only(box);
    if (amount) box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * (chars + 2));
    return box;
}

// The view does not own its model; the callers create the models with the screen as parent.
// Setting the model also creates the selection model that connect_controls() later connects to.
QTableView* grid(QWidget* parent, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    app::make_row_list(view);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

QString shown(const std::string& text) {
    return app::shown(text);
}

// The cells of an item list's row, by ItemColumn.
QString item_cell(const wages::ItemLine& i, int column) {
    // kItKind has no case of its own and takes the default, the rate text. A column added to
    // ItemColumn would show that text too until it gets a case.
    switch (column) {
        case kItNumb:
            return shown(i.numb);
        case kItLine:
            return app::code(i.kod_line);
        case kItName:
            return shown(i.name);
        case kItBase:
            return shown(i.base);
        case kItWage:
            return shown(i.wage);
        default:
            return shown(i.rate);
    }
}

}  // namespace

PeriodLookup::PeriodLookup(TabsScreen& screen, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NFIXT"), parent), screen_(screen) {}

// The base call runs first because it puts the chosen code into picked_, which period_chosen()
// reads. The screen is refreshed whatever the result, and the caller still gets the lookup's own
// answer.
bool PeriodLookup::storclas(const QString& what_do) {
    const bool result = app::RefCall::storclas(what_do);
    screen_.period_chosen();
    return result;
}

StaffPrintCom::StaffPrintCom(TabsScreen& screen, QWidget* parent)
    : report::PrintCom(parent), screen_(screen) {
    filrep = QStringLiteral("STAFF");
}

// The report is built from the table in the screen's state at the moment of the call, so it
// matches the last state applied. Upper-casing makes the letter case of `what_do` irrelevant.
void StaffPrintCom::do_rep(const QString& what_do) {
    // A report that cannot be built or printed is said by the print path itself.
    output_.show(wages::staff_print(screen_.table(), util::tables_code_page()), what_do.toUpper(),
                 this);
}

// The order of steps matters here. The settings come before the builders because build_lists()
// uses the base currency as a caption; every control must exist before the tab order and the
// connections are made; and find_tabs() comes last because show_state() writes to all of them.
TabsScreen::TabsScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("tabs"));
    auto scratch = storage::ScratchTable::create(
        wages::kWorkingTableLetter, wages::working_table_layout(), wages::working_table_tags());
    // If the scratch table cannot be created or opened, c_tabl_ stays empty and the screen works
    // without it: fill_working_table() then does nothing and c_expens() returns an empty path.
    if (scratch.ok() && scratch->open(kWorkingAlias).ok()) c_tabl_.emplace(std::move(*scratch));
    state_.settings = {app::setting("SPR_CUR", "USD"), app::setting("SPR_KODBON", "BONU")};

    QLayout* head = build_period();
    auto* left = new QVBoxLayout;
    left->addLayout(build_ranks());
    left->addLayout(build_counts());
    auto* right = new QVBoxLayout;
    right->addLayout(build_lists());
    right->addLayout(build_totals());
    build_pages(left, right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pages, 1);
    layout->addLayout(build_buttons());
    set_tab_order();
    connect_controls();

    // The opening: the application object's charter period shown, the keyboard in the grid.
    find_tabs();
    ranks->setFocus();
}

QLayout* TabsScreen::build_period() {
    period = new PeriodLookup(*this, this);
    period->setObjectName(QStringLiteral("period"));
    // The lookup works on picked_ itself, so a code chosen in it is there for period_chosen()
    // without being passed along, and find_tabs() can preset it.
    period->var_code = app::bind_variable(picked_);
    period->ref_name->hide();
    period->ref_comm->setToolTip(tr("Agreement (ITEM Salary List)"));
    date_on = read_only_box(this, 10, false);
    owner = read_only_box(this, 30, false);
    charterer = read_only_box(this, 30, false);
    chr_label = new QLabel(tr("Chr"), this);
    languages = app::language_buttons(this);
    english = languages.english;
    russian = languages.russian;
    auto* head = new QHBoxLayout;
    head->addWidget(period);
    head->addWidget(new QLabel(tr("On"), this));
    head->addWidget(date_on);
    head->addWidget(new QLabel(tr("Own"), this));
    head->addWidget(owner, 1);
    head->addWidget(chr_label);
    head->addWidget(charterer, 1);
    head->addWidget(english);
    head->addWidget(russian);
    return head;
}

QLayout* TabsScreen::build_ranks() {
    const int ch = fontMetrics().averageCharWidth();
    rank_model = new app::ListModel({{tr("Rank")}, {tr("Qtty"), app::kAlignNumber}}, this);
    // The model reads this vector in place. It must therefore be the member of controls_, which
    // lives as long as the screen, and never a temporary copy.
    rank_model->show_rows<wages::RankLine>(controls_.ranks, [](const wages::RankLine& r, int c) {
        return shown(c == 0 ? r.name : r.quan);
    });
    ranks = grid(this, rank_model);
    ranks->setObjectName(QStringLiteral("ranks"));
    ranks->setColumnWidth(1, ch * 6);
    ranks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ranks->setMinimumWidth(ch * 42);
    // Key presses reach the grid, not the screen, so eventFilter() has to watch the grid to catch
    // Delete.
    ranks->installEventFilter(this);
    // The trail keys a line of TABLIST by its wage table (kod_t, the first field of its first
    // tag), so the window shows the changes of every rank's lines of the table shown.
    audit_screens::add_history(
        ranks, "TABLIST", [this] { return state_.table.kod_t; },
        [this] { return "Wage table of " + controls_.date_on + ", every rank"; });
    auto* box = new QVBoxLayout;
    box->addWidget(ranks, 1);
    return box;
}

QLayout* TabsScreen::build_counts() {
    const int ch = fontMetrics().averageCharWidth();
    days = new QSpinBox(this);
    days->setObjectName(QStringLiteral("days"));
    // The spin box clamps what it is given, so a count outside 0 to kMaxCount in the state would
    // be shown as the nearest limit.
    days->setRange(0, wages::kMaxCount);
    voyages = new QSpinBox(this);
    voyages->setObjectName(QStringLiteral("voyages"));
    voyages->setRange(0, wages::kMaxCount);
    roe = new QLineEdit(this);
    roe->setObjectName(QStringLiteral("roe"));
    app::make_amount_box(roe, {.whole = wages::kRoeWhole, .decimals = wages::kRoeDecimals});
    roe->setMinimumWidth(ch * 13);
    roe_label = new QLabel(this);
    // The label has no text yet; show_state() supplies it. The buddy is what lets an & shortcut in
    // a label move the focus to its box.
    roe_label->setBuddy(roe);
    auto* days_label = new QLabel(tr("Item &Daily (ds)"), this);
    days_label->setBuddy(days);
    auto* voy_label = new QLabel(tr("V&oy Qtty"), this);
    voy_label->setBuddy(voyages);
    auto* counts = new QGridLayout;
    counts->addWidget(days_label, 0, 0);
    counts->addWidget(days, 0, 1);
    counts->addWidget(voy_label, 1, 0);
    counts->addWidget(voyages, 1, 1);
    counts->addWidget(roe_label, 2, 0);
    counts->addWidget(roe, 2, 1);

    view_rank = new QRadioButton(QString::fromLatin1(wages::kNoRankCaption), this);
    view_rank->setObjectName(QStringLiteral("view_rank"));
    view_all = new QRadioButton(tr("ALL"), this);
    view_all->setObjectName(QStringLiteral("view_all"));
    view_group = new QButtonGroup(this);
    // The button ids are the View values themselves. connect_controls() casts a clicked id back to
    // View, and show_state() finds the button to check by the same number.
    view_group->addButton(view_rank, int(wages::View::kRank));
    view_group->addButton(view_all, int(wages::View::kAll));
    auto* view_box = new QHBoxLayout;
    view_box->addWidget(view_rank);
    view_box->addWidget(view_all);
    view_box->addStretch();
    auto* box = new QVBoxLayout;
    box->addLayout(counts);
    box->addLayout(view_box);
    return box;
}

QLayout* TabsScreen::build_lists() {
    const int ch = fontMetrics().averageCharWidth();
    const QString base = shown(state_.settings.base_currency);
    // `model` is a reference to the member pointer, so the call sets owner_model or
    // charterer_model as well as returning the view.
    auto make_list = [&](app::ListModel*& model, const std::vector<wages::ItemLine>& rows,
                         const char* name) {
        // The columns must stand in ItemColumn order, since item_cell() and the width settings go
        // by those numbers. The wage column has no caption until show_state() knows the period's
        // currency.
        model = new app::ListModel({{QString()},
                                    {QString()},
                                    {tr("Item")},
                                    {base, app::kAlignNumber},
                                    {QString(), app::kAlignNumber},
                                    {tr("Rate")}},
                                   this);
        model->show_rows<wages::ItemLine>(rows, item_cell);
        QTableView* view = grid(this, model);
        view->setObjectName(QLatin1String(name));
        // The two key columns are hidden rather than left out, so the column numbers stay equal to
        // the enum's.
        view->setColumnHidden(kItNumb, true);
        view->setColumnHidden(kItLine, true);
        view->setColumnWidth(kItName, ch * 22);
        // Amounts of up to 9 digits with 2 decimals.
        const int amount =
            view->fontMetrics().horizontalAdvance(QStringLiteral("999999999.99")) + ch * 3;
        view->setColumnWidth(kItBase, amount);
        view->setColumnWidth(kItWage, amount);
        view->setColumnWidth(kItKind, ch * 13);
        view->setMinimumWidth(ch * 66);
        view->horizontalHeader()->setStretchLastSection(true);
        return view;
    };
    owner_list = make_list(owner_model, controls_.owner_items, "owner_list");
    charterer_list = make_list(charterer_model, controls_.charterer_items, "charterer_list");
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(tr("OWNER"), this));
    box->addWidget(owner_list, 1);
    box->addWidget(new QLabel(tr("CHARTERER"), this));
    box->addWidget(charterer_list, 1);
    return box;
}

QLayout* TabsScreen::build_totals() {
    // The loop goes over the addresses of the members because each pointer is filled in here. All
    // of these boxes share one object name, so a search by name finds them as a group.
    for (QLineEdit** box : {&own_base, &own_wage, &chr_base, &chr_wage, &tot_base, &tot_wage,
                            &own_conv, &chr_conv, &conv_sum}) {
        *box = read_only_box(this, 12, true);
        (*box)->setObjectName(QStringLiteral("total"));
    }
    wage_cur_label = new QLabel(this);
    wage_cur_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    base_total_label = new QLabel(this);
    auto* item_salary = new QLabel(tr("ITEM Salary"), this);
    item_salary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totals = new QGridLayout;
    totals->addWidget(item_salary, 0, 1);
    totals->addWidget(wage_cur_label, 0, 2);
    totals->addWidget(new QLabel(tr("       Conditions"), this), 0, 3);
    totals->addWidget(new QLabel(tr("OWN"), this), 1, 0);
    totals->addWidget(own_base, 1, 1);
    totals->addWidget(own_wage, 1, 2);
    totals->addWidget(own_conv, 1, 3);
    totals->addWidget(new QLabel(tr("CHR"), this), 2, 0);
    totals->addWidget(chr_base, 2, 1);
    totals->addWidget(chr_wage, 2, 2);
    totals->addWidget(chr_conv, 2, 3);
    totals->addWidget(new QLabel(tr("TOTAL"), this), 3, 0);
    totals->addWidget(tot_base, 3, 1);
    totals->addWidget(tot_wage, 3, 2);
    totals->addWidget(base_total_label, 4, 1, 1, 2, Qt::AlignRight);
    totals->addWidget(conv_sum, 4, 3);
    return totals;
}

QLayout* TabsScreen::build_buttons() {
    generate_button = new QPushButton(tr("&Generate"), this);
    generate_button->setObjectName(QStringLiteral("generate"));
    generate_button->setToolTip(tr("Generate "));
    // Stays off until show_state() sets it from the state's generate_enabled.
    generate_button->setEnabled(false);
    print = new StaffPrintCom(*this, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(generate_button);
    buttons->addStretch();
    buttons->addWidget(print);
    return buttons;
}

void TabsScreen::build_pages(QLayout* left, QLayout* right) {
    auto* list_page = new QWidget(this);
    auto* body = new QHBoxLayout(list_page);
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(list_page, tr("&LIST"));
    // The EDIT and ADD pages stay empty because page_chosen() leaves them at once. Their
    // positions, 1 and 2, are used as fixed numbers there and in show_state().
    pages->addTab(new QWidget(this), tr("&EDIT"));
    pages->addTab(new QWidget(this), tr("&ADD"));
}

void TabsScreen::set_tab_order() {
    QWidget* order[] = {period->ref_comm,
                        english,
                        russian,
                        ranks,
                        days,
                        voyages,
                        roe,
                        view_rank,
                        view_all,
                        owner_list,
                        charterer_list,
                        generate_button,
                        print->ComPrint,
                        print->ComPreview};
    // setTabOrder() links two widgets at a time, so the loop starts at the second one: 14 controls
    // give 13 links, each starting where the previous one ended.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TabsScreen::connect_controls() {
    // Wraps a function that makes a new state into a signal handler. The handler drops signals
    // raised while show_state() is writing; otherwise a value corrected by the logic, put back
    // with setValue(), would count as a new entry and start another round.
    auto guarded = [this](auto change) {
        return [this, change](auto&&... args) {
            if (showing_) return;
            app::guarded([&] { apply(change(state_, args...)); });
        };
    };
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) { page_chosen(index); });
    // This selection model belongs to the model set in grid(). Giving the view another model would
    // replace it and leave this connection without effect.
    connect(ranks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || !current.isValid()) return;
                apply(wages::select_rank_row(state_, current.row()));
            });
    // Clicking the row that is already current sends no currentRowChanged, so a double click is
    // the way to choose that row again.
    connect(ranks, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) apply(wages::select_rank_row(state_, index.row()));
    });
    connect(days, &QSpinBox::valueChanged, this,
            guarded([](const wages::TabsState& s, int v) { return wages::set_days(s, v); }));
    connect(voyages, &QSpinBox::valueChanged, this,
            guarded([](const wages::TabsState& s, int v) { return wages::set_voyages(s, v); }));
    // editingFinished waits for Enter or the loss of focus, so a half-typed rate never reaches the
    // state. A blank box passes a default Decimal, which is a value, while refused text passes an
    // empty optional; set_roe() can tell the two apart.
    connect(roe, &QLineEdit::editingFinished, this, guarded([this](const wages::TabsState& s) {
                // A box left with what its mask refuses shows the rate in force again.
                return wages::set_roe(s, roe->text().trimmed().isEmpty()
                                             ? std::optional<xbase::Decimal>(xbase::Decimal{})
                                             : app::typed_amount(roe->text()));
            }));
    // idClicked is sent for a user's click but not for setChecked(), so show_state() can check a
    // button without coming back here.
    connect(view_group, &QButtonGroup::idClicked, this,
            guarded([](const wages::TabsState& s, int id) {
                return wages::choose_view(s, static_cast<wages::View>(id));
            }));
    app::on_language_chosen(languages, this, [this](records::Language names) {
        if (showing_) return;
        apply(wages::choose_names(state_, names));
    });
    connect(generate_button, &QPushButton::clicked, this,
            [this] { app::guarded([this] { generate(); }); });
    connect(&velmo_, &app::Velmo::vessel_changed, this,
            [this] { app::guarded([this] { find_tabs(); }); });
}

// The child widgets and models are deleted by the QWidget base, after state_ and controls_ are
// already gone. The models read controls_ and the handlers use state_, so the controls are
// detached here, while both still exist.
TabsScreen::~TabsScreen() {
    app::detach_controls(this);
}

// Takes the larger of the layout's hint and 150 by 36 characters, width and height separately.
// With 7-pixel characters and 16-pixel lines the floor is 1050 by 576 pixels.
QSize TabsScreen::sizeHint() const {
    const QFontMetrics& fm = fontMetrics();
    return QWidget::sizeHint().expandedTo(QSize(fm.averageCharWidth() * 150, fm.height() * 36));
}

QByteArray TabsScreen::mkod_f_code() const {
    return app::code(state_.kod_f);
}

std::string TabsScreen::c_expens() const {
    return c_tabl_ ? c_tabl_->path().string() : std::string();
}

// picked_ is set first, because both the lookup bound to it and period_chosen() work from its
// value.
void TabsScreen::find_tabs() {
    picked_ = velmo_.mKod_f;
    period->initname();
    period_chosen();
}

void TabsScreen::period_chosen() {
    wages::TabsState next = wages::show_period(state_, app::stored(velmo_.mVessel), picked_);
    // period_to_tell() compares with mKod_f as it stands, so it must run before
    // set_charter_period() tells the application object the new values.
    const wages::TellPeriod told = wages::period_to_tell(next, velmo_.mKod_f);
    velmo_.set_charter_period(told.kod_f, shown(told.wage_currency), told.was_last_fixt);
    // Has to come before the next line, which moves `next` away.
    if (next.kod_f.empty()) period->ref_name->clear();
    apply(std::move(next));
}

// The new state arrives by value, so a result computed from state_ is complete before state_ is
// replaced. Changes made after the opening also go through here, which keeps the controls in step
// with the state.
void TabsScreen::apply(wages::TabsState next) {
    state_ = std::move(next);
    show_state();
}

void TabsScreen::show_state() {
    showing_ = true;
    // Assigning to the existing member replaces the contents of its row vectors but not the
    // vectors themselves, so the models' references stay valid. Until reload() below, the views do
    // not know that the rows have changed.
    controls_ = wages::controls_of(state_);
    const wages::TabsControls& c = controls_;
    setWindowTitle(shown(c.caption));
    period->ref_comm->setEnabled(c.period_enabled);
    date_on->setText(QString::fromStdString(c.date_on));
    owner->setText(shown(c.owner));
    chr_label->setVisible(c.charterer_shown);
    charterer->setVisible(c.charterer_shown);
    charterer->setText(shown(c.charterer));
    languages.show(c.names);
    wage_cur_label->setText(shown(c.wage_currency));
    roe_label->setText(shown(c.roe_label));
    base_total_label->setText(shown(c.base_total_label));
    const QString base = shown(state_.settings.base_currency);
    for (app::ListModel* model : {owner_model, charterer_model}) {
        model->set_captions(
            {QString(), QString(), tr("Item"), base, shown(c.wage_currency), tr("Rate")});
    }
    days->setValue(state_.options.counts.days);
    voyages->setValue(state_.options.counts.voyages);
    roe->setText(QString::fromStdString(c.roe));
    view_group->button(int(state_.options.view))->setChecked(true);
    view_rank->setText(shown(c.view_caption));

    // The reload comes before the selection, because index() gives a valid index only for rows the
    // model already reports. A negative `selected` means there is no row to select.
    for (app::ListModel* model : {rank_model, owner_model, charterer_model}) model->reload();
    if (c.selected >= 0) ranks->setCurrentIndex(rank_model->index(c.selected, 0));
    QLineEdit* boxes[] = {own_base, own_wage, chr_base, chr_wage, tot_base,
                          tot_wage, own_conv, chr_conv, conv_sum};
    // The boxes are matched to c.totals by position, so this order must follow the one
    // controls_of() uses: totals[0] goes to own_base, totals[4] to tot_base and totals[8] to
    // conv_sum.
    for (size_t i = 0; i < std::size(boxes); ++i) boxes[i]->setText(shown(c.totals[i]));

    pages->setTabEnabled(1, c.edit_enabled);
    pages->setTabEnabled(2, c.add_enabled);
    generate_button->setEnabled(c.generate_enabled);
    fill_working_table();
    showing_ = false;
}

void TabsScreen::fill_working_table() {
    if (!c_tabl_) return;
    // The table is looked up by alias on every call instead of being kept as a pointer, so a table
    // no longer open in the workspace is noticed and skipped.
    xbase::Table* t = storage::context().workspace().table(kWorkingAlias);
    if (!t) return;
    // The working table is the screen's own copy for the report: a failed write is told once.
    const xbase::Status filled = wages::fill_working_table(*t, state_.table);
    if (!filled.ok()) {
        util::interaction().ask("The working table c_tabl cannot be filled: " + filled.message(),
                                util::Buttons::kOk, util::Icon::kStop);
    }
}

void TabsScreen::del_exp() {
    // The result is the number deleted. At zero or below nothing has changed, so the state and the
    // selection are left alone.
    if (wages::delete_selected_rank(state_.table, util::tables_code_page(), state_.names) > 0)
        apply(wages::reread(state_));
}

void TabsScreen::generate() {
    const xbase::Result<int> generated = wages::generate_asked(state_.table);
    if (!generated) {
        util::interaction().ask(generated.status().message(), util::Buttons::kOk,
                                util::Icon::kStop);
    }
    // Reads the table again after a failure as well, so the screen shows what is really stored. A
    // result of 12 rereads, 0 leaves the screen as it is, and an error shows its message and then
    // rereads. Testing for failure first keeps *generated from being read when there is no value.
    if (!generated || *generated > 0) apply(wages::reread(state_));
}

void TabsScreen::open_editor(wages::EditMode mode) {
    const std::optional<wages::EditorCall> call = wages::editor_call(state_, mode);
    // No call means the state does not allow this mode, and the editor is never built.
    if (!call) return;
    EdTabl editor(call->mode, call->kod_t, call->position, call->kod_f, velmo_.mWageCur,
                  state_.settings, state_.names, this);
    const std::string saved = editor.run();
    // An empty code means nothing was saved, so the table is not read again. The saved code goes
    // along with the reread, and the keyboard returns to the grid in both cases.
    if (!saved.empty()) apply(wages::reread(state_, saved));
    ranks->setFocus();
}

void TabsScreen::page_chosen(int index) {
    if (index == 0) return;
    // EDIT and ADD act as buttons: the frame is back on LIST before the editor opens.
    pages->blockSignals(true);
    // With signals blocked, this switch does not call page_chosen() again. Only the tab widget's
    // own signals are held back, so the visible page still changes.
    pages->setCurrentIndex(0);
    pages->blockSignals(false);
    app::guarded([this, index] {
        open_editor(index == 1 ? wages::EditMode::kEdit : wages::EditMode::kAdd);
    });
}

// The event type is tested before the cast, which is valid only for key events. Returning true
// keeps Delete from the grid itself; everything else goes on to the base class.
bool TabsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ranks && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        app::guarded([this] { del_exp(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace wages_screens
