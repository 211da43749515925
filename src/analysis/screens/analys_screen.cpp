/*
 * Builds the Analysis window, keeps its widgets in step with one AnalysState and runs the reports.
 * User actions change state_; a page change or a finished report then goes through show_controls,
 * which writes the state back into the widgets with showing_ set, so that the tab bar's signal is
 * ignored meanwhile. Lookup codes arrive in bound member strings, and after_store moves them into
 * the state. start() reads the dates, checks for a refusal, turns the state into a query, builds
 * the page's report and hands it to the charts or to the print job and its preview.
 */
#include "analysis/screens/analys_screen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/screens/chart_view.h"
#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/date_box.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "platform/report/preview_dialog.h"
#include "storage/context.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace analysis {

namespace {

void stop(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// The layout of MAS and its one tag (analysis/reports.h, MasRecord).
const std::vector<xbase::FieldSpec>& mas_layout() {
    // These names are used again by the put() calls in fill_mas and by the index expression in the
    // constructor (d_c, ctyp, mtyp, dat), so renaming a field means changing it there too.
    static const std::vector<xbase::FieldSpec> layout = {
        {"vessel", 'C', 20, 0}, {"mtyp", 'C', 4, 0},       {"ctyp", 'C', 20, 0},
        {"dat", 'D', 8, 0},     {"amount_dm", 'N', 12, 2}, {"amount", 'N', 12, 2},
        {"d_c", 'C', 1, 0},     {"ofc", 'C', 4, 0},        {"notes", 'M', 10, 0}};
    return layout;
}

// Empties MAS and writes the report's records into it, in their order.
xbase::Status fill_mas(const std::vector<MasRecord>& records) {
    // The table is looked up by the name the constructor opened it under. Each step below returns
    // at its first error, which can leave MAS partly filled; start() then reports the whole run as
    // failed.
    xbase::Table* t = storage::context().workspace().table("MAS");
    if (!t) return xbase::Status(xbase::ErrorKind::kNotFound, "the scratch table MAS is not open");
    for (xbase::Status st = t->go_top(); !t->eof(); st = t->skip()) {
        XB_RETURN_IF_ERROR(st);
        XB_RETURN_IF_ERROR(t->mark_deleted());
    }
    // Marking only flags a row; pack() takes the flagged rows out. The records appended next are
    // therefore the whole table, and a second START does not add to the rows of the first.
    XB_RETURN_IF_ERROR(t->pack());
    using xbase::Value;
    for (const MasRecord& r : records) {
        XB_RETURN_IF_ERROR(t->append_blank());
        XB_RETURN_IF_ERROR(t->put("vessel", Value::Text(r.vessel)));
        XB_RETURN_IF_ERROR(t->put("mtyp", Value::Text(r.mtyp)));
        XB_RETURN_IF_ERROR(t->put("ctyp", Value::Text(r.ctyp)));
        XB_RETURN_IF_ERROR(t->put("dat", Value::OfDate(r.dat)));
        XB_RETURN_IF_ERROR(t->put("amount_dm", Value::Number(r.amount_dm)));
        XB_RETURN_IF_ERROR(t->put("amount", Value::Number(r.amount)));
        XB_RETURN_IF_ERROR(t->put("d_c", Value::Text(std::string(1, r.d_c))));
        XB_RETURN_IF_ERROR(t->put("ofc", Value::Text(r.ofc)));
        XB_RETURN_IF_ERROR(t->put("notes", Value::Text(r.notes)));
    }
    return t->flush();
}

QLineEdit* date_box(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    app::make_date_box(box);
    // The sample text is one digit longer than a DD.MM.YYYY date, which leaves a little room.
    // Setting the minimum to the same width fixes the size, so the grid cannot stretch the box.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    box->setMinimumWidth(box->maximumWidth());
    return box;
}

// Lays out one radio button per caption and gives it its position as id. The handlers index their
// value tables with that id and show_controls maps values back to it, so the order of captions is
// part of the contract. The object names follow it too: "kind" with index 2 becomes "kind2".
QButtonGroup* options(QWidget* box, const std::vector<QString>& captions, const char* name) {
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        group->addButton(button, int(i));
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

}  // namespace

bool AnalysisRefCall::storclas(const QString& what_do) {
    // The base class goes first because after_store reads the variable bound to the lookup, which
    // must hold the new code by then. The callback runs whatever the result is, and the result is
    // passed on unchanged.
    const bool result = app::RefCall::storclas(what_do);
    if (after_store) after_store();
    return result;
}

void AnalysisPrint::do_rep(const QString& what_do) {
    // There is no job until start() has built a report for a page other than the chart, and a
    // request before that does nothing. The modal flag is handed over on each call, so a change to
    // it applies to the next preview.
    if (!job) return;
    output_.set_modal_preview(modal);
    output_.show(*job, what_do, this, [this](int pages) { return page_range(pages); });
}

AnalysScreen::AnalysScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("analys"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analysis "));
    state_ = initial_state(util::today());
    // A scratch table that cannot be created or opened does not keep the screen from opening:
    // mas_table_ stays empty and start() skips fill_mas. The payments report itself is built
    // without it.
    auto mas =
        storage::ScratchTable::create('A', mas_layout(), {{"ctyp", "d_c+ctyp+mtyp+DTOS(dat)", ""}});
    if (mas.ok() && mas->open("MAS").ok()) mas_table_.emplace(std::move(*mas));
    build();
    // Needs the widgets made by build() and the state set above, so it comes last.
    show_controls();
}

AnalysScreen::~AnalysScreen() = default;

// The setting is asked for on each call, so a START takes the value of that moment. The captions
// of the currency and kind buttons take it once, when they are built.
std::string AnalysScreen::base() const {
    return app::setting("SPR_cur", "USD");
}

std::string AnalysScreen::national() const {
    return app::setting("SPR_rub", "RUB");
}

void AnalysScreen::build() {
    auto* layout = new QVBoxLayout(this);
    pages = new QTabBar(this);
    pages->setObjectName(QStringLiteral("pages"));
    for (const char* page : {"SALARY", "SEAMAN", "PAYMENTS", "CHART"})
        pages->addTab(QString::fromLatin1(page));
    pages->setExpanding(false);
    layout->addWidget(pages);
    // Connected after the tabs are added: the first addTab already changes the current index, and
    // choose_page would then reach show_controls while most widgets are still null.
    connect(pages, &QTabBar::currentChanged, this, [this](int i) { choose_page(i); });

    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    build_vessels(top);
    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    build_filters(right);
    build_list_options(right);
    build_payments_options(right);
    build_chart_options(right);
    right->addStretch();

    chart = new ChartView(this);
    chart->setObjectName(QStringLiteral("chart"));
    layout->addWidget(chart, 1);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);
    build_buttons(layout);

    // The order can be set only now that the build functions have made all of these widgets. The
    // seaman field stays in the chain on pages that hide it, as Qt passes over hidden widgets.
    setTabOrder(vessel->ref_name, vessels);
    setTabOrder(vessels, owner->ref_name);
    setTabOrder(owner->ref_name, seaman->ref_name);
    setTabOrder(seaman->ref_name, date_from);
    setTabOrder(date_from, date_till);
}

// The vessels: the lookup puts each one chosen on top of the list; Del removes one.
void AnalysScreen::build_vessels(QHBoxLayout* layout) {
    auto* ships = new QGroupBox(tr("Vessels"), this);
    auto* ships_layout = new QVBoxLayout(ships);
    auto* l_vessel = new QLabel(tr("&VESSEL"), ships);
    vessel = new AnalysisRefCall(QStringLiteral("V_NSHIP"), ships);
    vessel->setObjectName(QStringLiteral("vessel"));
    vessel->var_code = app::bind_variable(mVes_);
    vessel->after_store = [this] { vessel_chosen(); };
    l_vessel->setBuddy(vessel->ref_name);
    vessels = new QListWidget(ships);
    vessels->setObjectName(QStringLiteral("vessels"));
    vessels->setToolTip(tr("No vessel listed: all vessels. Del removes the selected one"));
    // The list has no Del handling of its own here; its key presses pass through eventFilter
    // first.
    vessels->installEventFilter(this);
    vessels->setMinimumWidth(vessels->fontMetrics().horizontalAdvance(QString(22, QChar('W'))) * 3 /
                             4);
    ships_layout->addWidget(l_vessel);
    ships_layout->addWidget(vessel);
    ships_layout->addWidget(vessels, 1);
    layout->addWidget(ships);
}

// The owner, the seaman and the period.
void AnalysScreen::build_filters(QVBoxLayout* layout) {
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto* l_owner = new QLabel(tr("&OWNER"), this);
    owner = new AnalysisRefCall(QStringLiteral("V_NFIRM"), this);
    owner->setObjectName(QStringLiteral("owner"));
    owner->var_code = app::bind_variable(mOwn_);
    // A code of blanks is stored as an empty string, which the state reads as any owner.
    owner->after_store = [this] { state_.owner = util::blank(mOwn_) ? std::string() : mOwn_; };
    l_owner->setBuddy(owner->ref_name);
    seaman_label = new QLabel(tr("S&EAMAN"), this);
    seaman = new AnalysisRefCall(QStringLiteral("V_NSEAM"), this);
    seaman->setObjectName(QStringLiteral("seaman"));
    seaman->var_code = app::bind_variable(mkod_man_);
    // Blanks become an empty string here because start_refusal tests with empty(); a code of
    // spaces would otherwise count as a chosen seaman.
    seaman->after_store = [this] {
        state_.kod_man = util::blank(mkod_man_) ? std::string() : mkod_man_;
    };
    seaman_label->setBuddy(seaman->ref_name);
    auto* l_from = new QLabel(tr("&FROM"), this);
    date_from = date_box(this, "date_from");
    l_from->setBuddy(date_from);
    auto* l_till = new QLabel(tr("&TILL"), this);
    date_till = date_box(this, "date_till");
    l_till->setBuddy(date_till);
    connect(date_from, &QLineEdit::editingFinished, this,
            [this] { period_edited(date_from, true); });
    connect(date_till, &QLineEdit::editingFinished, this,
            [this] { period_edited(date_till, false); });
    period = new QCheckBox(tr("Period"), this);
    period->setObjectName(QStringLiteral("period"));
    // toggled also fires when show_controls sets the box, but then it merely stores the value the
    // state already has.
    connect(period, &QCheckBox::toggled, this, [this](bool on) { state_.period = on; });
    grid->addWidget(l_owner, 0, 0);
    grid->addWidget(owner, 0, 1, 1, 3);
    grid->addWidget(seaman_label, 1, 0);
    grid->addWidget(seaman, 1, 1, 1, 3);
    grid->addWidget(l_from, 2, 0);
    grid->addWidget(date_from, 2, 1);
    grid->addWidget(l_till, 2, 2);
    grid->addWidget(date_till, 2, 3);
    grid->addWidget(period, 2, 4);  // on every page; it narrows no report
    grid->setColumnStretch(5, 1);
}

// The salary lists' kind and the report's detail.
void AnalysScreen::build_list_options(QVBoxLayout* layout) {
    kinds = new QGroupBox(tr("Salary lists"), this);
    kind = options(kinds, {tr("O&WN"), tr("C&HRS"), QString::fromStdString(national()), tr("A&LL")},
                   "kind");
    // idClicked follows a click and not setChecked(), so show_controls can set the buttons without
    // running this handler or those of the other groups. The id picks the value by position: the
    // second button, id 1, gives 'F', and the last gives 0 for all.
    connect(kind, &QButtonGroup::idClicked, this, [this](int id) {
        const char kKinds[] = {'O', 'F', 'D', 0};
        state_.kind = kKinds[id];
    });
    detail = new QGroupBox(tr("REPORT"), this);
    full = options(detail, {tr("F&ULL"), tr("&BRIEF")}, "full");
    connect(full, &QButtonGroup::idClicked, this, [this](int id) { state_.full = id == 0; });
    auto* kinds_row = new QHBoxLayout;
    kinds_row->addWidget(kinds);
    kinds_row->addWidget(detail);
    layout->addLayout(kinds_row);
}

// The payments' currency, side and payment type.
void AnalysScreen::build_payments_options(QVBoxLayout* layout) {
    payments_options = new QGroupBox(tr("Payments"), this);
    auto* pay_layout = new QGridLayout(payments_options);
    auto* currencies = new QWidget(payments_options);
    currency = options(
        currencies, {QString::fromStdString(base()), QString::fromStdString(national()), tr("ALL")},
        "currency");
    connect(currency, &QButtonGroup::idClicked, this, [this](int id) {
        const char kSections[] = {'P', 'D', 0};
        state_.section = kSections[id];
    });
    auto* sides = new QWidget(payments_options);
    side = options(sides, {tr("O&WN"), tr("C&HRS"), tr("C&APT"), tr("ALL")}, "side");
    connect(side, &QButtonGroup::idClicked, this, [this](int id) {
        const char kSides[] = {'O', 'F', 'C', 0};
        state_.side = kSides[id];
    });
    auto* l_item = new QLabel(tr("PA&YMENT"), payments_options);
    item = new AnalysisRefCall(QStringLiteral("V_NTYP"), payments_options);
    item->setObjectName(QStringLiteral("item"));
    item->var_code = app::bind_variable(mTyp_);
    item->after_store = [this] { state_.mtyp = mTyp_; };
    l_item->setBuddy(item->ref_name);
    pay_layout->addWidget(currencies, 0, 0, 1, 2);
    pay_layout->addWidget(sides, 1, 0, 1, 2);
    pay_layout->addWidget(l_item, 2, 0);
    pay_layout->addWidget(item, 2, 1);
    layout->addWidget(payments_options);
}

// The chart's grouping, saving and printing.
void AnalysScreen::build_chart_options(QVBoxLayout* layout) {
    chart_options = new QGroupBox(tr("Chart"), this);
    auto* chart_row = new QHBoxLayout(chart_options);
    auto* by = new QWidget(chart_options);
    chart_by = options(by, {tr("Bars per &vessel"), tr("Stacked by &kind")}, "chart_by");
    connect(chart_by, &QButtonGroup::idClicked, this, [this](int id) {
        state_.by_kind = id == 1;
        // The grouping is applied when the chart series are made, so a new choice needs a new run.
        // That happens at once if a chart has been built since the page was opened; otherwise the
        // choice waits for START.
        if (state_.printable) start();
    });
    save_chart_button = new QPushButton(tr("Sa&ve Chart..."), chart_options);
    save_chart_button->setObjectName(QStringLiteral("save_chart"));
    connect(save_chart_button, &QPushButton::clicked, this, [this] {
        util::FileRequest request;
        request.title = "Save Chart";
        request.button_caption = "Save";
        request.filters = {{"PNG picture", "*.png"}, {"PDF document", "*.pdf"}};
        request.for_saving = true;
        const std::string file = util::interaction().choose_file(request);
        // An empty name means no file was chosen, and nothing is written or reported.
        if (!file.empty() && !save_chart(QString::fromStdString(file)))
            stop("The chart cannot be written into " + file);
    });
    auto* print_chart = new QPushButton(tr("Print C&hart"), chart_options);
    print_chart->setObjectName(QStringLiteral("print_chart"));
    connect(print_chart, &QPushButton::clicked, this, [this] { chart->print(); });
    chart_row->addWidget(by, 1);
    chart_row->addWidget(save_chart_button);
    chart_row->addWidget(print_chart);
    layout->addWidget(chart_options);
}

// START, the print buttons and Close.
void AnalysScreen::build_buttons(QVBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    com_start = new QToolButton(this);
    com_start->setObjectName(QStringLiteral("start"));
    com_start->setText(tr("&START"));
    com_start->setToolTip(tr("Generate Report"));
    com_start->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(com_start, &QToolButton::clicked, this, [this] { start(); });
    print = new AnalysisPrint(this);
    print->setObjectName(QStringLiteral("print_com_pg"));
    com_close = new QToolButton(this);
    com_close->setObjectName(QStringLiteral("close"));
    com_close->setText(tr("&Close"));
    com_close->setToolTip(tr("Close"));
    connect(com_close, &QToolButton::clicked, this, [this] {
        // In the main window the screen sits inside an MDI frame, and closing only the inner
        // widget would leave the frame behind. Standing alone, the screen closes itself and
        // WA_DeleteOnClose deletes it.
        if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
            frame->close();
        else
            close();
    });
    buttons->addWidget(com_start);
    buttons->addSpacing(12);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(com_close);
    layout->addLayout(buttons);
}

void AnalysScreen::show_controls() {
    const AnalysControls c = controls_of(state_);
    // setCurrentIndex below emits currentChanged when the page differs, which would lead through
    // choose_page back into this method. The flag makes choose_page return at once and is cleared
    // at the end, so an early return added in between would leave the tabs dead.
    showing_ = true;
    pages->setCurrentIndex(int(state_.page));
    owner->setEnabled(c.owner_enabled);
    seaman->setVisible(c.seaman_shown);
    seaman_label->setVisible(c.seaman_shown);
    kinds->setVisible(c.kind_shown);
    detail->setEnabled(c.report_enabled);
    payments_options->setEnabled(c.payments_options);
    payments_options->setVisible(state_.page == Page::kPayments);
    period->setEnabled(c.check_enabled);
    period->setChecked(state_.period);
    chart_options->setVisible(c.chart_options);
    chart->setVisible(state_.page == Page::kChart);
    if (state_.page == Page::kChart) {
        // The charts need room: the window (or its frame in the main window) grows to hold them,
        // within the area it lives in.
        QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow")
                             ? parentWidget()
                             : static_cast<QWidget*>(this);
        // The window grows and does not shrink. In an area of 900 by 700 the wanted room becomes
        // 900 by 700, and a frame of 600 by 500 is enlarged to that; a frame already larger in one
        // direction keeps that measure.
        QSize room(1000, 780);
        if (QWidget* area = frame->parentWidget()) room = room.boundedTo(area->size());
        frame->resize(frame->size().expandedTo(room));
    }
    date_from->setToolTip(QString::fromStdString(c.from_tip));
    date_till->setToolTip(QString::fromStdString(c.till_tip));
    date_from->setText(QString::fromStdString(state_.from.to_dmy()));
    date_till->setText(QString::fromStdString(state_.till.to_dmy()));
    // The reverse of the value tables in the click handlers; the two must agree. 'D' gives id 2,
    // the national currency button, and a value that matches none gives ALL.
    const int kinds_id = state_.kind == 'O'   ? 0
                         : state_.kind == 'F' ? 1
                         : state_.kind == 'D' ? 2
                                              : 3;
    kind->button(kinds_id)->setChecked(true);
    full->button(state_.full ? 0 : 1)->setChecked(true);
    currency->button(state_.section == 'P' ? 0 : state_.section == 'D' ? 1 : 2)->setChecked(true);
    side->button(state_.side == 'O'   ? 0
                 : state_.side == 'F' ? 1
                 : state_.side == 'C' ? 2
                                      : 3)
        ->setChecked(true);
    chart_by->button(state_.by_kind ? 1 : 0)->setChecked(true);
    // A built chart also sets printable, yet the report's print buttons stay off on the chart
    // page, which has its own button for printing.
    print->ComPrint->setEnabled(c.print_enabled && state_.page != Page::kChart);
    print->ComPreview->setEnabled(c.print_enabled && state_.page != Page::kChart);
    for (QWidget* w : {static_cast<QWidget*>(print->OpAll), static_cast<QWidget*>(print->OpPg)})
        w->setEnabled(c.print_enabled && state_.page != Page::kChart);
    // With nothing to print, both page number boxes are switched off here. Otherwise
    // print->valid() sets up the page choice.
    if (!c.print_enabled) {
        print->spFrom->setEnabled(false);
        print->spTo->setEnabled(false);
    } else {
        print->valid();
    }
    save_chart_button->setEnabled(c.print_enabled);
    // The summary describes the last report, so it goes when the page changes. start() writes its
    // text after calling show_controls.
    if (!c.print_enabled) summary->clear();
    showing_ = false;
}

void AnalysScreen::choose_page(int index) {
    // The index may be -1, which QTabBar gives when it has no current tab. The range check also
    // keeps the cast to Page within the enum.
    if (showing_ || index < 0 || index > int(Page::kChart)) return;
    state_ = switch_page(state_, Page(index));
    show_controls();
}

void AnalysScreen::period_edited(QLineEdit* box, bool from) {
    // Text that is no date, or an empty one, leaves the state as it was, and the box shows the
    // last accepted date again. A valid entry is rewritten in the form to_dmy gives, so box and
    // state agree afterwards.
    const auto d = xbase::Date::parse_dmy(box->text().toStdString());
    if (d && !d->empty()) (from ? state_.from : state_.till) = *d;
    box->setText(QString::fromStdString((from ? state_.from : state_.till).to_dmy()));
}

void AnalysScreen::vessel_chosen() {
    // Trailing blanks are cut so that the exact comparison in add_vessel recognises a vessel
    // already listed.
    const std::string name = util::trim_right(mVes_);
    if (name.empty()) return;
    state_ = add_vessel(state_, name);
    // The widget is refilled from the state in the same order, because eventFilter uses a widget
    // row as an index into state_.vessels. For a vessel already listed the order stays as it was
    // and the top row is selected.
    vessels->clear();
    for (const std::string& v : state_.vessels) vessels->addItem(app::shown(v));
    vessels->setCurrentRow(0);
    // The code and the field are both emptied, ready for the next vessel to be picked.
    mVes_.clear();
    vessel->ref_name->clear();
}

bool AnalysScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vessels && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Without a selected row this is -1: remove_vessel ignores it, takeItem returns null and
        // deleting null does nothing. For a real row the same position leaves both the state and
        // the widget, and takeItem hands the item over, so it has to be deleted here.
        const int row = vessels->currentRow();
        state_ = remove_vessel(state_, row);
        delete vessels->takeItem(row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysScreen::start() {
    // The period boxes as typed, also when START is clicked without leaving them.
    period_edited(date_from, true);
    period_edited(date_till, false);
    // Checked before anything is built, so a refusal leaves the earlier report, its print job and
    // the printable flag as they were.
    const std::string refusal = start_refusal(state_);
    if (!refusal.empty()) {
        stop(refusal);
        return;
    }
    // Long reports (many year folders) show their progress after half a second and keep the
    // window painting between the folders.
    QProgressDialog bar(tr("Reading the year folders ..."), QString(), 0, 100, this);
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(500);
    bar.setValue(0);
    // Turns the count of folders into a percentage in whole numbers: 3 of 8 gives 37. With a total
    // of 0 it shows 100 and avoids the division.
    const Progress progress = [&bar](int done, int of) {
        bar.setValue(of > 0 ? done * 100 / of : 100);
        // Repaints the window but holds back clicks and keys, so START cannot be pressed again
        // while this run is still using the members.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Each path below must reach restoreOverrideCursor; a return added in between would leave the
    // wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One query serves the report, the charts and the heading, so all of them describe the same
    // choices.
    const AnalysisQuery query = query_of(state_, base(), national());
    xbase::Result<Report> made = Report{};
    if (state_.page == Page::kChart) {
        made = build_salary_report(query, progress);
        AnalysisQuery payments_query = query;
        // The salary kind chosen on the SALARY page applies to the salary chart only; the payments
        // are asked for with all kinds.
        payments_query.kind = 0;
        // If the salary report failed, its status is carried over and the payments are not read.
        // Either failure thus ends in the one error path below.
        auto payments = made.ok() ? build_payments_report(payments_query)
                                  : xbase::Result<Report>(made.status());
        if (payments.ok()) {
            salary_chart_ =
                salary_chart(*made, query.from, query.till,
                             state_.by_kind ? SalarySeries::kByKind : SalarySeries::kByVessel);
            payments_chart_ = payments_chart(*payments, query.from, query.till);
            const Heading h = report_heading(query, read_references());
            chart->show_data(salary_chart_, state_.by_kind, payments_chart_,
                             QString::fromStdString(base()),
                             h.ves_all.empty() ? tr("all vessels") : app::shown(h.ves_all));
        } else {
            made = payments.status();
        }
    } else if (state_.page == Page::kPayments) {
        made = build_payments_report(query, mas_, progress);
        // A failed write to MAS replaces the report with its error, so no preview opens beside a
        // table that does not match it.
        if (made.ok() && mas_table_) {
            const xbase::Status written = fill_mas(mas_);
            if (!written.ok()) made = written;
        }
    } else if (state_.page == Page::kSeaman) {
        made = build_seaman_report(query, progress);
    } else {
        made = build_salary_report(query, progress);
    }
    // The cursor and the progress bar go first, since an error message or a modal preview waits
    // for the user.
    QApplication::restoreOverrideCursor();
    bar.reset();
    // A failed run returns before report_ is replaced and before the state is marked printable, so
    // the previous report and its print job stay in use.
    if (!made.ok()) {
        stop(made.status().message());
        return;
    }
    report_ = std::move(*made);
    state_ = started(state_);
    // Comes after started(), so that the buttons are enabled for the report just stored, and
    // before the summary is written.
    show_controls();
    // The charts are already drawn, and report_ holds the salary report whose total is shown here.
    // No print job is made for this page.
    if (state_.page == Page::kChart) {
        summary->setText(tr("Salary cost %1 %2")
                             .arg(QString::fromStdString(report_.total.to_string(2)),
                                  QString::fromStdString(base())));
        return;
    }
    const ReportKind kind_shown = report_kind(state_.page);
    // The job must be set before do_rep, which does nothing without one. It replaces the job of
    // the previous run.
    print->job = analysis_print(kind_shown, report_, query,
                                report_heading(query, read_references()), util::tables_code_page());
    summary->setText(tr("%1 lines").arg(report_.lines.size()));
    // A new report may have a different number of pages, so the choice goes back to all pages;
    // valid() then brings the page boxes in line before the preview opens.
    print->OpAll->setChecked(true);
    print->valid();
    print->do_rep(QStringLiteral("VIEW"));
}

bool AnalysScreen::save_chart(const QString& file) {
    return chart->save(file);
}

}  // namespace analysis
