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
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/print_job_report.h"
#include "storage/context.h"
#include "util/interaction.h"
#include "util/text.h"
#include "wages/screens/ed_tabl.h"
#include "wages/screens/rows_model.h"
#include "wages/staff_print.h"
#include "wages/working_table.h"

namespace wages_screens {
namespace {

constexpr const char* kWorkingAlias = "c_tabl";

QLineEdit* read_only_box(QWidget* parent, int chars, bool amount) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    if (amount) box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * (chars + 2));
    return box;
}

QTableView* grid(QWidget* parent, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    app::make_row_list(view);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

QString money_text(const xbase::Decimal& value) {
    return QString::fromStdString(wages::money_trimmed(value));
}

std::string setting(std::string_view name, const char* fallback) {
    const app::MemVars& vars = app::run_state().vars;
    if (vars.is_text(name)) {
        const std::string value = util::trim(vars.text(name));
        if (!value.empty()) return value;
    }
    return fallback;
}

// The rate of exchange as typed, a decimal comma taken as a point; 0 when empty.
xbase::Decimal typed_roe(const QString& text) {
    return app::typed_amount(text).value_or(xbase::Decimal{});
}

}  // namespace

PeriodLookup::PeriodLookup(TabsScreen& screen, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NFIXT"), parent), screen_(screen) {}

bool PeriodLookup::storclas(const QString& what_do) {
    const bool result = app::RefCall::storclas(what_do);
    screen_.period_chosen();
    return result;
}

StaffPrintCom::StaffPrintCom(TabsScreen& screen, QWidget* parent)
    : report::PrintCom(parent), screen_(screen) {
    filrep = QStringLiteral("STAFF");
}

void StaffPrintCom::do_rep(const QString& what_do) {
    const report::PrintJob job = wages::staff_print(screen_.table(), util::tables_code_page());
    const std::filesystem::path folder = storage::os_path(storage::context().program_folder());
    auto model = report::build_report(job, folder);
    if (!model.ok()) {
        util::interaction().ask(model.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return;
    }
    if (what_do.compare(QLatin1String("PRINT"), Qt::CaseInsensitive) == 0) {
        report::print_model(*model, 1, int(model->pages.size()));
        return;
    }
    delete preview_.data();
    auto* preview = new report::PreviewDialog(std::move(*model), this);
    preview_ = preview;
    if (modal_) {
        preview->exec();
        delete preview;
    } else {
        preview->show();
    }
}

TabsScreen::TabsScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("tabs"));
    auto scratch = storage::ScratchTable::create(
        wages::kWorkingTableLetter, wages::working_table_layout(), wages::working_table_tags());
    if (scratch.ok() && scratch->open(kWorkingAlias).ok()) c_tabl_.emplace(std::move(*scratch));

    const int ch = fontMetrics().averageCharWidth();
    const wages::WageSettings s = settings();

    // The charter period: its lookup (the button alone), start date, owner and charterer.
    period = new PeriodLookup(*this, this);
    period->setObjectName(QStringLiteral("period"));
    period->var_code = app::bind_variable(mkod_f);
    period->ref_name->hide();
    period->ref_comm->setToolTip(QStringLiteral("Agreement (ITEM Salary List)"));
    date_on = read_only_box(this, 10, false);
    owner = read_only_box(this, 30, false);
    charterer = read_only_box(this, 30, false);
    chr_label = new QLabel(QStringLiteral("Chr"), this);
    auto* head = new QHBoxLayout;
    head->addWidget(period);
    head->addWidget(new QLabel(QStringLiteral("On"), this));
    head->addWidget(date_on);
    head->addWidget(new QLabel(QStringLiteral("Own"), this));
    head->addWidget(owner, 1);
    head->addWidget(chr_label);
    head->addWidget(charterer, 1);

    // The ranks.
    rank_model = new RowsModel({QStringLiteral("Rank"), QStringLiteral("Qtty")}, {1}, this);
    ranks = grid(this, rank_model);
    ranks->setObjectName(QStringLiteral("ranks"));
    ranks->setColumnWidth(1, ch * 6);
    ranks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ranks->setMinimumWidth(ch * 42);
    ranks->installEventFilter(this);

    days = new QSpinBox(this);
    days->setObjectName(QStringLiteral("days"));
    days->setRange(0, 99);
    days->setValue(30);
    voyages = new QSpinBox(this);
    voyages->setObjectName(QStringLiteral("voyages"));
    voyages->setRange(0, 99);
    voyages->setValue(1);
    roe = new QLineEdit(QStringLiteral("0"), this);
    roe->setObjectName(QStringLiteral("roe"));
    app::make_amount_box(roe, {.whole = 5, .decimals = 5});
    roe->setMinimumWidth(ch * 13);
    roe_label = new QLabel(this);
    roe_label->setBuddy(roe);
    auto* counts = new QGridLayout;
    auto* days_label = new QLabel(QStringLiteral("Item &Daily (ds)"), this);
    days_label->setBuddy(days);
    auto* voy_label = new QLabel(QStringLiteral("V&oy Qtty"), this);
    voy_label->setBuddy(voyages);
    counts->addWidget(days_label, 0, 0);
    counts->addWidget(days, 0, 1);
    counts->addWidget(voy_label, 1, 0);
    counts->addWidget(voyages, 1, 1);
    counts->addWidget(roe_label, 2, 0);
    counts->addWidget(roe, 2, 1);

    view_rank = new QRadioButton(QStringLiteral("Cap"), this);
    view_rank->setObjectName(QStringLiteral("view_rank"));
    view_all = new QRadioButton(QStringLiteral("ALL"), this);
    view_all->setObjectName(QStringLiteral("view_all"));
    view_group = new QButtonGroup(this);
    view_group->addButton(view_rank, 1);
    view_group->addButton(view_all, 2);
    view_rank->setChecked(true);
    auto* view_box = new QHBoxLayout;
    view_box->addWidget(view_rank);
    view_box->addWidget(view_all);
    view_box->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(ranks, 1);
    left->addLayout(counts);
    left->addLayout(view_box);

    // The item lists.
    const QString base = QString::fromStdString(s.base_currency);
    auto make_list = [&](RowsModel*& model, const char* name) {
        model = new RowsModel(
            {QString(), QString(), QStringLiteral("Item"), base, QString(), QStringLiteral("Rate")},
            {kItBase, kItWage}, this);
        QTableView* view = grid(this, model);
        view->setObjectName(QLatin1String(name));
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
    owner_list = make_list(owner_model, "owner_list");
    charterer_list = make_list(charterer_model, "charterer_list");
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("OWNER"), this));
    right->addWidget(owner_list, 1);
    right->addWidget(new QLabel(QStringLiteral("CHARTERER"), this));
    right->addWidget(charterer_list, 1);

    // The totals.
    own_base = read_only_box(this, 12, true);
    own_wage = read_only_box(this, 12, true);
    chr_base = read_only_box(this, 12, true);
    chr_wage = read_only_box(this, 12, true);
    tot_base = read_only_box(this, 12, true);
    tot_wage = read_only_box(this, 12, true);
    own_conv = read_only_box(this, 12, true);
    chr_conv = read_only_box(this, 12, true);
    conv_sum = read_only_box(this, 12, true);
    for (QLineEdit* box : {own_base, own_wage, chr_base, chr_wage, tot_base, tot_wage, own_conv,
                           chr_conv, conv_sum}) {
        box->setObjectName(QStringLiteral("total"));
    }
    wage_cur_label = new QLabel(this);
    wage_cur_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    base_total_label = new QLabel(QStringLiteral("       TOTAL, ") + base, this);
    auto* totals = new QGridLayout;
    auto* item_salary = new QLabel(QStringLiteral("ITEM Salary"), this);
    item_salary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(item_salary, 0, 1);
    totals->addWidget(wage_cur_label, 0, 2);
    totals->addWidget(new QLabel(QStringLiteral("       Conditions"), this), 0, 3);
    totals->addWidget(new QLabel(QStringLiteral("OWN"), this), 1, 0);
    totals->addWidget(own_base, 1, 1);
    totals->addWidget(own_wage, 1, 2);
    totals->addWidget(own_conv, 1, 3);
    totals->addWidget(new QLabel(QStringLiteral("CHR"), this), 2, 0);
    totals->addWidget(chr_base, 2, 1);
    totals->addWidget(chr_wage, 2, 2);
    totals->addWidget(chr_conv, 2, 3);
    totals->addWidget(new QLabel(QStringLiteral("TOTAL"), this), 3, 0);
    totals->addWidget(tot_base, 3, 1);
    totals->addWidget(tot_wage, 3, 2);
    totals->addWidget(base_total_label, 4, 1, 1, 2, Qt::AlignRight);
    totals->addWidget(conv_sum, 4, 3);
    right->addLayout(totals);

    generate_button = new QPushButton(QStringLiteral("&Generate"), this);
    generate_button->setObjectName(QStringLiteral("generate"));
    generate_button->setToolTip(QStringLiteral("Generate "));
    generate_button->setEnabled(false);
    print = new StaffPrintCom(*this, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(generate_button);
    buttons->addStretch();
    buttons->addWidget(print);

    auto* list_page = new QWidget(this);
    auto* body = new QHBoxLayout(list_page);
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(list_page, QStringLiteral("&LIST"));
    pages->addTab(new QWidget(this), QStringLiteral("&EDIT"));
    pages->addTab(new QWidget(this), QStringLiteral("&ADD"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    setTabOrder(period->ref_comm, ranks);
    setTabOrder(ranks, days);
    setTabOrder(days, voyages);
    setTabOrder(voyages, roe);
    setTabOrder(roe, view_rank);
    setTabOrder(view_rank, view_all);
    setTabOrder(view_all, owner_list);
    setTabOrder(owner_list, charterer_list);
    setTabOrder(charterer_list, generate_button);
    setTabOrder(generate_button, print->ComPrint);
    setTabOrder(print->ComPrint, print->ComPreview);

    connect(pages, &QTabWidget::currentChanged, this, [this](int index) { page_chosen(index); });
    connect(ranks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || !current.isValid()) return;
                wages::select_rank(table_, current.row());
                ini_h();
            });
    connect(ranks, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        wages::select_rank(table_, index.row());
        ini_h();
    });
    auto changed = [this] {
        if (!showing_) app::guarded([this] { refresh_exp(true); });
    };
    connect(days, &QSpinBox::valueChanged, this, changed);
    connect(voyages, &QSpinBox::valueChanged, this, changed);
    connect(roe, &QLineEdit::editingFinished, this, [this, changed] {
        // Shown as the mask "99999.99999" holds it.
        roe->setText(QString::fromStdString(typed_roe(roe->text()).to_string(5)));
        changed();
    });
    connect(view_group, &QButtonGroup::idClicked, this, changed);
    connect(generate_button, &QPushButton::clicked, this,
            [this] { app::guarded([this] { generate(); }); });
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] {
        mkod_f = velmo_.mKod_f;
        app::guarded([this] { find_tabs(); });
    });

    // The opening: the application object's charter period shown.
    mkod_f = velmo_.mKod_f;
    find_tabs();
}

TabsScreen::~TabsScreen() {
    app::detach_controls(this);
}

QSize TabsScreen::sizeHint() const {
    const QFontMetrics& fm = fontMetrics();
    return QWidget::sizeHint().expandedTo(QSize(fm.averageCharWidth() * 150, fm.height() * 36));
}

QByteArray TabsScreen::mkod_f_code() const {
    return app::code(mkod_f);
}

std::string TabsScreen::c_expens() const {
    return c_tabl_ ? c_tabl_->path().string() : std::string();
}

wages::WageSettings TabsScreen::settings() const {
    return {setting("SPR_CUR", "USD"), setting("SPR_KODBON", "BONU")};
}

wages::ViewOptions TabsScreen::options() const {
    wages::ViewOptions o;
    o.view = view_all->isChecked() ? wages::View::kAll : wages::View::kRank;
    o.counts.days = days->value();
    o.counts.voyages = voyages->value();
    o.roe = typed_roe(roe->text());
    return o;
}

void TabsScreen::find_tabs() {
    period->initname();
    period->ref_comm->setEnabled(!velmo_.mVessel.isEmpty());
    period_chosen();
}

void TabsScreen::period_chosen() {
    table_ = wages::find_tabs(app::stored(velmo_.mVessel), mkod_f, options(), settings());
    if (!mkod_f.empty()) {
        velmo_.set_charter_period(table_.period.last_kod_f, app::shown(table_.period.wage_currency),
                                  table_.period.was_last_fixt);
    } else {
        velmo_.set_charter_period(velmo_.mKod_f, QString(), false);
        period->ref_name->clear();
    }
    period->ref_comm->setEnabled(!velmo_.mVessel.isEmpty());
    show_table();
}

void TabsScreen::refresh_exp(bool is_find, const std::string& select) {
    wages::ViewOptions o = options();
    o.selected_rank = select;
    table_ = wages::refresh_exp(table_, o, settings(), is_find && select.empty());
    show_table();
}

void TabsScreen::show_table() {
    showing_ = true;
    setWindowTitle(app::shown(wages::screen_caption(app::stored(velmo_.mVessel))));
    const wages::PeriodView& p = table_.period;
    const QString wage_cur = app::shown(p.wage_currency);
    wage_cur_label->setText(wage_cur);
    roe_label->setText(app::shown(table_.roe_label()));
    for (RowsModel* model : {owner_model, charterer_model}) model->set_header(kItWage, wage_cur);
    date_on->setText(p.kod_f.empty() || p.date_f.empty()
                         ? QString()
                         : QString::fromStdString(p.date_f.to_dmy()));
    owner->setText(app::shown(util::trim(p.owner_name)));
    chr_label->setVisible(p.has_charterer());
    charterer->setVisible(p.has_charterer());
    charterer->setText(p.has_charterer() ? app::shown(util::trim(p.charterer_name)) : QString());

    std::vector<QStringList> rows;
    for (const wages::Rank& r : table_.ranks) {
        rows.push_back({app::shown(r.name), QString::number(r.quan)});
    }
    rank_model->set_rows(std::move(rows));
    if (table_.selected >= 0) {
        ranks->setCurrentIndex(rank_model->index(table_.selected, 0));
    }
    pages->setTabEnabled(1, table_.edit_enabled());
    pages->setTabEnabled(2, table_.add_enabled());
    generate_button->setEnabled(table_.generate_enabled());
    if (c_tabl_) {
        if (xbase::Table* t = storage::context().workspace().table(kWorkingAlias)) {
            (void)wages::fill_working_table(*t, table_);
        }
    }
    showing_ = false;
    ini_h();
}

void TabsScreen::ini_h() {
    // Without a rank the button keeps its first caption.
    view_rank->setText(table_.selected_rank() ? app::shown(table_.view_caption())
                                              : QStringLiteral("Cap"));
    show_lists();
}

void TabsScreen::show_lists() {
    auto rows_of = [](const std::vector<wages::ItemRow>& items) {
        std::vector<QStringList> rows;
        for (const wages::ItemRow& item : items) {
            rows.push_back({QString::number(item.numb).rightJustified(3), app::code(item.kod_line),
                            app::shown(item.name), QString::fromStdString(item.base_text()),
                            QString::fromStdString(item.wage_text()),
                            QString::fromStdString(item.rate_text())});
        }
        return rows;
    };
    owner_model->set_rows(rows_of(table_.owner_items));
    charterer_model->set_rows(rows_of(table_.charterer_items));
    const wages::Sums& s = table_.shown;
    const wages::Converted& c = table_.converted;
    own_base->setText(money_text(s.owner_base));
    own_wage->setText(money_text(s.owner_wage));
    chr_base->setText(money_text(s.charterer_base));
    chr_wage->setText(money_text(s.charterer_wage));
    tot_base->setText(money_text(c.total_base));
    tot_wage->setText(money_text(c.total_wage));
    own_conv->setText(money_text(c.owner));
    chr_conv->setText(money_text(c.charterer));
    conv_sum->setText(money_text(c.sum));
}

void TabsScreen::del_exp() {
    if (wages::delete_selected_rank(table_, util::tables_code_page()) > 0) refresh_exp(false);
}

void TabsScreen::generate() {
    const xbase::Result<int> generated = wages::generate_asked(table_);
    if (!generated) {
        util::interaction().ask(generated.status().message(), util::Buttons::kOk,
                                util::Icon::kStop);
    }
    if (!generated || *generated > 0) refresh_exp(false);
}

void TabsScreen::open_editor(wages::EditMode mode) {
    if (mode == wages::EditMode::kEdit && !table_.edit_enabled()) return;
    if (mode == wages::EditMode::kAdd && !table_.add_enabled()) return;
    const wages::Rank* rank = table_.selected_rank();
    const std::string position =
        mode == wages::EditMode::kEdit && rank ? rank->position : std::string();
    EdTabl editor(mode, table_.kod_t, position, mkod_f, velmo_.mWageCur, settings(), this);
    const std::string saved = editor.run();
    if (!saved.empty()) refresh_exp(false, saved);
    ranks->setFocus();
}

void TabsScreen::page_chosen(int index) {
    if (index == 0) return;
    // EDIT and ADD act as buttons: the frame is back on LIST before the editor opens.
    pages->blockSignals(true);
    pages->setCurrentIndex(0);
    pages->blockSignals(false);
    app::guarded([this, index] {
        open_editor(index == 1 ? wages::EditMode::kEdit : wages::EditMode::kAdd);
    });
}

bool TabsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ranks && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        app::guarded([this] { del_exp(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace wages_screens
