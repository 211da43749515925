/*
 * Shows one vessel's payments for a year as a ledger with a running balance and totals, and lets
 * the user add, edit and delete entries and print, send or receive payment reports. The choices
 * live in state_: a handler changes it, show_controls() copies it into the widgets, and
 * refresh_exp() reads the ledger again into ledger_ and reloads the grid and the totals. Handlers
 * leave at once while showing_ is set, so values written by the program do not start another
 * round. The shared velmo_ object supplies the vessel, signals changes and is told the year in
 * force. For reports, do_rep() must first put the layout and header into state_; the rows then
 * come from ledger_.
 */
#include "pays/screens/pays_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDir>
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
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/date_box.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "app/startup.h"
#include "audit/screens/history_window.h"
#include "pays/print_job.h"
#include "pays/report_file.h"
#include "pays/screens/ed_pays.h"
#include "storage/context.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace pays {

namespace {

// The width to which vessel() pads a name before it goes to the ledger query, the entry editor and
// the report header.
constexpr int kVesselWidth = 20;

Date today() {
    return util::today();
}

// Two decimals throughout, so the grid cells and the total boxes read alike.
QString amount(const Decimal& value) {
    return QString::fromStdString(value.to_string(2));
}

// Offers a single OK button and drops the answer; it does not end the caller, which must return by
// itself where the work cannot go on.
void stop(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

// A read-only total, right-aligned, wide enough for 12 characters.
QLineEdit* total_box(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    app::make_read_only(box);
    box->setAlignment(Qt::AlignRight);
    // The width is measured in the box's own font from a sample amount, so it follows the font
    // instead of being a fixed pixel count.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-999999999.99")) +
                         12);
    return box;
}

QLineEdit* date_box(QWidget* parent, const char* name) {
    auto* box = new app::Txt(parent);
    box->setObjectName(QString::fromLatin1(name));
    app::make_date_box(box);
    // The sample is one digit longer than a dd.mm.yyyy date, which leaves some room; the minimum
    // is then set to the same value, so the layout can neither stretch nor squeeze the box.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    box->setMinimumWidth(box->maximumWidth());
    return box;
}

}  // namespace

// Works on a copy of the base font and sets both flags outright, so nothing carries over from one
// row to the next. The two marks are independent: a credit row that was posted is both bold and
// italic.
QFont row_font(const LedgerRow& row, QFont base) {
    base.setBold(row.credit());
    base.setItalic(row.posted() || row.balance_row());
    return base;
}

namespace {

// The shown text of a row's cell; the code column stays empty (the row is found by its place).
QString ledger_cell(const LedgerRow& row, int column) {
    switch (column) {
        case kPaymentColumn:
            return app::shown(row.acc_name);
        case kDateColumn:
            // A row without a date shows a blank cell rather than the text of an empty date.
            return row.dat_exp.empty() ? QString() : QString::fromStdString(row.dat_exp.to_dmy());
        case kDebitColumn:
            // Debit and credit share the one field amount_dm, and the row's side decides which
            // column shows it: 150 with kuda 'D' appears as 150.00 under Debit.
            return row.kuda == 'D' ? amount(row.amount_dm) : QString();
        case kCreditColumn:
            return row.credit() ? amount(row.amount_dm) : QString();
        case kBalanceColumn:
            return amount(row.balance);
        default:
            return {};
    }
}

}  // namespace

// The order matters: state_ must be set before build(), which reads the year from it, and the
// controls must exist before show_controls() and refresh_exp() write to them. WA_DeleteOnClose
// makes closing the window destroy the object, so the screen has to be created on the heap.
PaysScreen::PaysScreen(app::Velmo& velmo, QWidget* parent) : QWidget(parent), velmo_(velmo) {
    setObjectName(QStringLiteral("pays"));
    setAttribute(Qt::WA_DeleteOnClose);
    std::string cur_year = storage::context().settings().cur_year;
    // The year is looked for in three places in turn: the stored setting, the application's
    // current year, and the system date.
    if (cur_year.empty()) cur_year = app::current_year();
    const int y = cur_year.empty() ? today().year() : std::atoi(cur_year.c_str());
    // atoi gives 0 for text that does not start with a number; any result below kFirstYear is
    // replaced by the year of today's date.
    state_ = initial_state(y >= kFirstYear ? y : today().year());
    auto work = storage::ScratchTable::create('C', working_layout(), working_tags());
    // If the scratch table cannot be created or opened, work_ stays empty and refresh_exp() skips
    // the working copy; the grid does not depend on it, as it shows ledger_.
    if (work.ok() && work->open("c_expenO").ok()) work_.emplace(std::move(*work));
    build();
    show_controls();
    // A new vessel can change captions and enabled options as well as rows, so both steps run; a
    // change of payments needs the rows alone. Passing this as the context ends both connections
    // when the screen is destroyed.
    connect(&velmo_, &app::Velmo::vessel_changed, this, [this] {
        show_controls();
        refresh_exp();
    });
    connect(&velmo_, &app::Velmo::payments_changed, this, [this] { refresh_exp(); });
    refresh_exp();
    velmo_.set_payments_year(state_.year);
}

PaysScreen::~PaysScreen() {
    // Runs while the members and child controls still exist; QWidget deletes the children only
    // after this body has ended and the members are gone.
    app::detach_controls(this);
    // Year 0 replaces the year announced by the constructor and change_year(), since no payments
    // screen holds one any longer.
    velmo_.set_payments_year(0);
}

void PaysScreen::build() {
    auto* layout = new QVBoxLayout(this);
    pages = new QTabBar(this);
    pages->setObjectName(QStringLiteral("pages"));
    // The first two tabs get their text from show_controls(), because it depends on the state. The
    // four tabs must be added in the order of the Page enum, whose values serve as tab indexes.
    pages->addTab(QString());
    pages->addTab(QString());
    pages->addTab(tr(" &EDIT"));
    pages->addTab(tr(" A&DD"));
    pages->setExpanding(false);
    layout->addWidget(pages);
    // Connected after the tabs are added: adding the first tab makes it current and emits
    // currentChanged, which would otherwise reach page_chosen() before the other controls exist.
    connect(pages, &QTabBar::currentChanged, this, [this](int index) { page_chosen(index); });
    build_period(layout);
    build_options(layout);
    build_grid(layout);
    build_totals(layout);
    build_buttons(layout);
    set_tab_order();
}

// The year, the period and the balance brought forward.
void PaysScreen::build_period(QVBoxLayout* layout) {
    auto* period = new QHBoxLayout;
    auto* year_label = new QLabel(tr("&Year"), this);
    year = new QSpinBox(this);
    year->setObjectName(QStringLiteral("year"));
    year->setRange(kFirstYear, today().year());
    year->setValue(state_.year);
    year->setKeyboardTracking(false);
    year_label->setBuddy(year);
    // The spin box and its inner line edit are separate objects, and a double click on the digits
    // goes to the inner one, so both are watched by eventFilter().
    year->installEventFilter(this);
    year->findChild<QLineEdit*>()->installEventFilter(this);
    // Leaving the box puts the year in force back. With 2024 in force, typing 2023 and pressing
    // Tab shows 2024 again; Enter or a double click, handled in eventFilter(), is what commits the
    // typed year.
    connect(year, &QSpinBox::editingFinished, this, [this] {
        // Typing alone does not change the year.
        year->setValue(state_.year);
    });
    auto* from_label = new QLabel(tr("&FROM"), this);
    date_from = date_box(this, "date_from");
    from_label->setBuddy(date_from);
    auto* till_label = new QLabel(tr("&TILL"), this);
    date_till = date_box(this, "date_till");
    till_label->setBuddy(date_till);
    connect(date_from, &QLineEdit::editingFinished, this,
            [this] { period_edited(date_from, true); });
    connect(date_till, &QLineEdit::editingFinished, this,
            [this] { period_edited(date_till, false); });
    input_balance = new QCheckBox(tr("Input &BALANCE"), this);
    input_balance->setObjectName(QStringLiteral("input_balance"));
    // toggled also fires when show_controls() sets the box, hence the test of showing_; without it
    // each such change would read the ledger again.
    connect(input_balance, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        state_.input_balance = on;
        refresh_exp();
    });
    period->addWidget(year_label);
    period->addWidget(year);
    period->addSpacing(12);
    period->addWidget(from_label);
    period->addWidget(date_from);
    period->addWidget(till_label);
    period->addWidget(date_till);
    period->addSpacing(12);
    period->addWidget(input_balance);
    period->addStretch();
    layout->addLayout(period);
}

// The kind of payments and the currency they are shown in.
void PaysScreen::build_options(QVBoxLayout* layout) {
    auto* options = new QHBoxLayout;
    auto* kinds = new QGroupBox(this);
    auto* kinds_row = new QHBoxLayout(kinds);
    kind = new QButtonGroup(this);
    const char* const kKinds[] = {"&OWNER'S", "C&HARTERER'S", "CAPTA&IN'S", "A&LL"};
    // The button ids 0 to 3 are cast straight to Kind here and back in show_controls(), so the
    // order of the captions must match the order of that enum.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(tr(kKinds[i]), kinds);
        button->setObjectName(QStringLiteral("kind%1").arg(i));
        kind->addButton(button, i);
        kinds_row->addWidget(button);
    }
    connect(kind, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing_) return;
        // choose_kind() returns a whole new state, so every control is set again from it before
        // the rows are read.
        state_ = choose_kind(state_, static_cast<Kind>(id));
        show_controls();
        refresh_exp();
    });
    auto* currencies = new QGroupBox(this);
    auto* currencies_row = new QHBoxLayout(currencies);
    currency = new QButtonGroup(this);
    // These buttons are made without text; show_controls() gives them their captions, which are
    // worked out from the currency settings.
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(currencies);
        button->setObjectName(QStringLiteral("currency%1").arg(i));
        currency->addButton(button, i);
        currencies_row->addWidget(button);
    }
    connect(currency, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing_) return;
        // Id 0 stands for the base currency and id 1 for the section's own; show_controls() uses
        // the same pairing when it checks a button.
        state_ = choose_currency(state_, id == 0 ? Shown::kBase : Shown::kSection);
        show_controls();
        refresh_exp();
    });
    options->addWidget(kinds);
    options->addWidget(currencies);
    options->addStretch();
    layout->addLayout(options);
}

// The grid of rows under the labels of its columns (its own header row is hidden).
void PaysScreen::build_grid(QVBoxLayout* layout) {
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    model = new app::ListModel({{"Code"},
                                {"Payment"},
                                {"Date"},
                                {"Debit", app::kAlignNumber},
                                {"Credit", app::kAlignNumber},
                                {"Balance", app::kAlignNumber}},
                               grid);
    // The rows are handed to the model once, here. Later refreshes replace the contents of ledger_
    // and call reload(), so ledger_.rows has to remain the same member for the life of the grid.
    model->show_rows<LedgerRow>(ledger_.rows, ledger_cell).font_of = row_font;
    grid->setModel(model);
    grid->horizontalHeader()->hide();
    grid->setColumnHidden(kCodeColumn, true);
    app::make_row_list(grid);
    // Both callbacks look up the selected row at the time they are called, and give an empty
    // string when no row is selected.
    audit_screens::add_history(
        grid, "EXP_CREW",
        [this] {
            const LedgerRow* row = selected_row();
            return row ? row->p_kod : std::string();
        },
        [this] {
            // The entry as its row shows it: the item and the date.
            const LedgerRow* row = selected_row();
            return row ? util::trim(row->acc_name) + " " + row->dat_exp.to_dmy() : std::string();
        });
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    const QFontMetrics fm(font());
    const int amount_width = fm.horizontalAdvance(QStringLiteral("-999999999.99")) + 16;
    // Indexed by LedgerColumn; the leading 0 holds the place of the hidden code column, and the
    // loop that applies the widths starts after it.
    const int widths[] = {0,
                          fm.horizontalAdvance(QString(21, QLatin1Char('W'))) * 3 / 4 + 16,
                          fm.horizontalAdvance(QStringLiteral("00.00.00000")) + 16,
                          amount_width,
                          amount_width,
                          amount_width};
    for (int c = kPaymentColumn; c < kLedgerColumns; ++c) grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this] { edit_row(false); });
    auto* heads = new QHBoxLayout;
    heads->setSpacing(0);
    // These labels stand in for the hidden header, so their widths are taken from the same array
    // as the columns; changing one without the other would shift the titles off their columns.
    auto head = [&](const char* text, int width, Qt::Alignment align) {
        auto* label = new QLabel(tr(text), this);
        label->setFixedWidth(width);
        label->setAlignment(align);
        heads->addWidget(label);
    };
    head("Payment", widths[1] + 1, Qt::AlignLeft);
    head("Date", widths[2], Qt::AlignLeft);
    // One title spans the Debit and Credit columns, so it takes the sum of both widths.
    head("Amount", widths[3] + widths[4], Qt::AlignCenter);
    head(" Balance", widths[5], Qt::AlignRight);
    heads->addStretch();
    layout->addLayout(heads);
    grid->setMinimumWidth(widths[1] + widths[2] + 3 * amount_width + 24);
    // Room for twelve rows: a font height of 14 gives rows of 20 pixels and a minimum height of
    // 240.
    grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 12);
    layout->addWidget(grid, 1);
}

// The totals of the rows shown.
void PaysScreen::build_totals(QVBoxLayout* layout) {
    auto* totals = new QGridLayout;
    tot_owner = total_box(this, "tot_owner");
    tot_charterer = total_box(this, "tot_charterer");
    tot_captain = total_box(this, "tot_captain");
    tot_all = total_box(this, "tot_all");
    tot_debit = total_box(this, "tot_debit");
    tot_credit = total_box(this, "tot_credit");
    totals_currency = new app::DoubleLabel(this);
    totals_currency->setObjectName(QStringLiteral("totals_currency"));
    // The captions and the boxes in the next array are paired by index, so both must keep the same
    // order.
    const char* const kTotals[] = {"Owner's", "Charterer's", "Captain's", "Total"};
    QLineEdit* const nets[] = {tot_owner, tot_charterer, tot_captain, tot_all};
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(tr(kTotals[i]), this), 0, i);
        totals->addWidget(nets[i], 1, i);
    }
    totals->addWidget(totals_currency, 0, 4, Qt::AlignRight);
    totals->addWidget(new QLabel(tr("Debit"), this), 0, 5);
    totals->addWidget(new QLabel(tr("Credit"), this), 0, 6);
    totals->addWidget(tot_debit, 1, 5);
    totals->addWidget(tot_credit, 1, 6);
    // The empty column 7 takes up the spare width, which keeps the boxes together on the left.
    totals->setColumnStretch(7, 1);
    layout->addLayout(totals);
}

// The printout and the payment report files.
void PaysScreen::build_buttons(QVBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    album = new QCheckBox(tr("Albu&m Report"), this);
    album->setObjectName(QStringLiteral("album"));
    // Only the state is changed, with no refresh: the rows do not depend on this choice, and
    // do_rep() passes the state on when a report is made.
    connect(album, &QCheckBox::toggled, this, [this](bool on) { state_.album = on; });
    com_print = new QPushButton(tr("&Print"), this);
    com_print->setObjectName(QStringLiteral("ComPrint"));
    com_preview = new QPushButton(tr("Pre&view"), this);
    com_preview->setObjectName(QStringLiteral("ComPreview"));
    com_receive = new QPushButton(tr("&Receive"), this);
    com_receive->setObjectName(QStringLiteral("receive"));
    com_send = new QPushButton(tr("&Send"), this);
    com_send->setObjectName(QStringLiteral("send"));
    connect(com_print, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("PRINT")); });
    connect(com_preview, &QPushButton::clicked, this, [this] { do_rep(QStringLiteral("VIEW")); });
    connect(com_receive, &QPushButton::clicked, this, [this] { receive(); });
    connect(com_send, &QPushButton::clicked, this, [this] { send(); });
    buttons->addWidget(album);
    buttons->addStretch();
    buttons->addWidget(com_print);
    buttons->addWidget(com_preview);
    buttons->addSpacing(12);
    buttons->addWidget(com_receive);
    buttons->addWidget(com_send);
    layout->addLayout(buttons);
}

// Each call places the second control right after the first, so the chain is built from front to
// back and a new control has to be linked in at its place.
void PaysScreen::set_tab_order() {
    setTabOrder(year, date_from);
    setTabOrder(date_from, date_till);
    setTabOrder(date_till, input_balance);
    setTabOrder(input_balance, kind->button(0));
    setTabOrder(kind->button(0), currency->button(0));
    setTabOrder(currency->button(0), grid);
    setTabOrder(grid, album);
    setTabOrder(album, com_print);
    setTabOrder(com_print, com_preview);
    setTabOrder(com_preview, com_receive);
    setTabOrder(com_receive, com_send);
}

// Trailing blanks are removed before padding so that a name of nothing but blanks comes out empty,
// which edit_row() tests for. A six-letter name comes back with 14 blanks after it.
std::string PaysScreen::vessel() const {
    const std::string name = util::trim_right(app::stored(velmo_.mVessel));
    return name.empty() ? std::string() : util::padded(name, kVesselWidth);
}

std::string PaysScreen::vessel_r() const {
    return app::stored(velmo_.mvessel_r);
}

std::string PaysScreen::base() const {
    return app::setting("SPR_cur", "USD");
}

std::string PaysScreen::national() const {
    return app::setting("SPR_rub", "RUB");
}

// Writes state_ into the controls without reading the ledger; callers follow it with refresh_exp()
// when the rows may differ too.
void PaysScreen::show_controls() {
    const PaysControls c = controls_of(state_, vessel(), base(), national(), today());
    // From here to the reset at the end, the tab and checkbox signals raised by the setters below
    // are ignored by their handlers.
    showing_ = true;
    setWindowTitle(app::shown(c.caption));
    pages->setTabText(kPaymentsPage, QString::fromStdString(c.payments_page));
    pages->setTabText(kDepositPage, QString::fromStdString(c.deposit_page));
    pages->setCurrentIndex(state_.section == kDeposit ? kDepositPage : kPaymentsPage);
    // The maximum is raised before the value is set, because a spin box clamps to its range: with
    // a last year of 2024 and 2025 in force, the box would otherwise show 2024.
    year->setMaximum(std::max(c.last_year, state_.year));
    year->setValue(state_.year);
    date_from->setText(QString::fromStdString(state_.from.to_dmy()));
    date_till->setText(QString::fromStdString(state_.till.to_dmy()));
    for (int i = 0; i < 4; ++i) kind->button(i)->setEnabled(c.kind_enabled[size_t(i)]);
    kind->button(static_cast<int>(state_.kind))->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QAbstractButton* button = currency->button(i);
        button->setText(QString::fromStdString(c.currency_captions[size_t(i)]));
        button->setEnabled(c.currency_enabled);
    }
    currency->button(state_.shown == Shown::kBase ? 0 : 1)->setChecked(true);
    input_balance->setChecked(state_.input_balance);
    totals_currency->setCaption(QString::fromStdString(c.totals_currency));
    totals_currency->setIsBaseCur(state_.shown == Shown::kBase);
    showing_ = false;
}

// Replaces ledger_ as a whole, so a pointer got from selected_row() before this call must not be
// used after it.
void PaysScreen::refresh_exp() {
    // The title is set here as well, because some callers, such as period_edited(), change the
    // state without going through show_controls().
    setWindowTitle(app::shown(controls_of(state_, vessel(), base(), national(), today()).caption));
    types_ = read_payment_types();
    auto computed = pays::refresh_exp(state_.query(vessel()), std::to_string(state_.year));
    // On failure the ledger becomes empty, so rows of the previous vessel or period do not stay on
    // show under the new title.
    ledger_ = computed.ok() ? std::move(*computed) : Ledger{};
    // A ledger that cannot be read is said: an empty grid would show wrong balances.
    if (!computed.ok()) stop(computed.status().message());
    if (work_) {
        // The working copy of the rows; a copy that cannot be written is said.
        const xbase::Status filled = fill_working_table("c_expenO", ledger_.rows);
        if (!filled.ok()) stop(filled.message());
    }
    // Must come after ledger_ has been replaced, as the model shows those rows.
    model->reload();
    const LedgerTotals& t = ledger_.totals;
    tot_owner->setText(amount(t.owner));
    tot_charterer->setText(amount(t.charterer));
    tot_captain->setText(amount(t.captain));
    tot_all->setText(amount(t.all));
    tot_debit->setText(amount(t.debit));
    tot_credit->setText(amount(t.credit));
    // Puts the cursor on the first row when the grid has none, so that editing, deleting and the
    // history have a row to work on; a valid current row is left alone.
    if (model->rowCount() > 0 && !grid->currentIndex().isValid()) {
        grid->setCurrentIndex(model->index(0, kPaymentColumn));
    }
}

// The grid row number is also the index into ledger_.rows, which holds as long as the grid shows
// the rows in ledger order. The result points into ledger_ and lasts until the next refresh.
const LedgerRow* PaysScreen::selected_row() const {
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= int(ledger_.rows.size())) return nullptr;
    return &ledger_.rows[size_t(current.row())];
}

// Moves to the first row with this code; if none has it, for instance because the entry falls
// outside the period shown, the selection stays where it is.
void PaysScreen::select_code(const std::string& p_kod) {
    const auto& rows = ledger_.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].p_kod == p_kod) {
            grid->setCurrentIndex(model->index(int(i), kPaymentColumn));
            grid->scrollTo(grid->currentIndex());
            return;
        }
    }
}

void PaysScreen::page_chosen(int index) {
    if (showing_) return;
    if (index == kEditPage || index == kAddPage) {
        // EDIT and ADD act as buttons; the section's page comes back at once.
        showing_ = true;
        pages->setCurrentIndex(state_.section == kDeposit ? kDepositPage : kPaymentsPage);
        showing_ = false;
        // Called after showing_ is cleared, since the refresh that follows a save has to run under
        // normal conditions.
        edit_row(index == kAddPage);
        return;
    }
    const char section = index == kDepositPage ? kDeposit : kPayments;
    // Choosing the section already in force would only read the same ledger again.
    if (section == state_.section) return;
    state_ = switch_section(state_, section);
    show_controls();
    refresh_exp();
}

void PaysScreen::edit_row(bool adding) {
    std::string p_kod;
    if (adding) {
        if (vessel().empty()) {
            stop(kSelectVessel);
            return;
        }
    } else {
        const LedgerRow* row = selected_row();
        // Rows posted by a salary list and the balance brought forward are not edited here.
        if (!row || !row->editable()) return;
        // The code is copied out of the row because a refresh while the editor is open would
        // replace the rows; when adding, it stays empty.
        p_kod = row->p_kod;
    }
    EdPays editor(adding ? kAddMode : kEditMode, vessel(), std::to_string(state_.year),
                  state_.section, p_kod, this);
    if (!editor.opened()) return;
    const std::string saved = editor.run();
    // An empty result means nothing was saved, so the rows and the selection are left as they are.
    if (saved.empty()) return;
    refresh_exp();
    // The saved entry is looked up by its code after the refresh, because a changed date or a new
    // entry can shift the rows.
    select_code(saved);
}

void PaysScreen::del_exp() {
    const LedgerRow* row = selected_row();
    if (!row || !row->editable()) return;
    // A copy, not the pointer: a payments_changed signal arriving while the question is open would
    // replace the rows behind it.
    const LedgerRow chosen = *row;
    if (!app::ask_delete(app::shown(deleted_name(chosen)).toStdString())) return;
    const int at = grid->currentIndex().row();
    const xbase::Status deleted = delete_entry(chosen.p_kod, std::to_string(state_.year));
    if (!deleted.ok()) stop(deleted.message());
    // Runs after a failed deletion too, so the grid shows what the tables really hold.
    refresh_exp();
    if (model->rowCount() > 0) {
        // Keeps the cursor at the same place: deleting row 1 selects the row that moved up into
        // it, and deleting the last of five rows, index 4, gives min(4, 3) = 3, the new last row.
        grid->setCurrentIndex(model->index(std::min(at, model->rowCount() - 1), kPaymentColumn));
    }
}

int PaysScreen::change_year(int nyear) {
    const int before = state_.year;
    // The function called here decides which year results; the rest of the method works from
    // state_.year and not from the number asked for.
    state_ = pays::change_year(state_, nyear, today());
    showing_ = true;
    // Done before the comparison below, so that a year which was not accepted disappears from the
    // box even though nothing else is refreshed.
    year->setValue(state_.year);
    showing_ = false;
    if (state_.year == before) return before;
    show_controls();
    refresh_exp();
    // The Salary Lists screen, when open, follows the year.
    velmo_.set_payments_year(state_.year);
    return state_.year;
}

void PaysScreen::period_edited(QLineEdit* box, bool from) {
    // A reference into state_, so the assignment further down changes the period itself.
    Date& held = from ? state_.from : state_.till;
    const auto typed = Date::parse_dmy(box->text().trimmed().toStdString());
    if (!typed || typed->empty()) {
        // Not a date: the period stays as it was.
        box->setText(QString::fromStdString(held.to_dmy()));
        return;
    }
    // editingFinished also fires when the box is merely left, and an unchanged date should not
    // cost another reading of the ledger.
    if (*typed == held) return;
    held = *typed;
    // Writes the date back in the standard form, whatever form it was typed in.
    box->setText(QString::fromStdString(held.to_dmy()));
    refresh_exp();
}

void PaysScreen::do_rep(const QString& what_do) {
    const bool sending = what_do == QStringLiteral("SEND");
    // Returns the state with report_layout and header filled in for the current ledger; the print
    // job below and build_report() in send() both read them from state_.
    state_ = pays::do_rep(state_, vessel(), vessel_r(), ledger_, base(), national(), today(),
                          sending ? pays::ReportUse::kSent : pays::ReportUse::kPrinted);
    // Sending needs the header values alone, so nothing is printed or previewed.
    if (sending) return;
    const report::PrintJob job =
        payments_print(state_.report_layout, state_.header, ledger_.rows, util::tables_code_page());
    report_view_.show(job, what_do, this);
}

void PaysScreen::send() {
    if (util::interaction().ask(kSendQuestion, util::Buttons::kYesNo, util::Icon::kQuestion) !=
        util::Answer::kYes)
        return;
    // Must come before build_report(), which would otherwise take the layout and header left by an
    // earlier report.
    do_rep(QStringLiteral("SEND"));
    util::FileRequest request;
    request.title = kSendPrompt;
    request.filters = {{"Payment reports", "*.SND"}};
    // The file name offered: REPORT.SND in the user's home folder.
    request.start_folder = QDir::home().filePath(QStringLiteral("REPORT.SND")).toStdString();
    request.for_saving = true;
    const std::string path = util::interaction().choose_file(request);
    // An empty path means the user cancelled; no file is written, though the header prepared above
    // stays in state_.
    if (path.empty()) return;
    // The whole report is built in memory first, so a failure here leaves the chosen file
    // untouched.
    auto bytes = build_report(state_.report_layout, state_.header, ledger_.rows);
    if (!bytes.ok()) {
        stop(bytes.status().message());
        return;
    }
    if (!write_report_file(path, *bytes).ok()) {
        stop(kSendCheckFileName);
        return;
    }
    util::interaction().ask(sent_message(path), util::Buttons::kOk, util::Icon::kInformation);
}

void PaysScreen::receive() {
    util::FileRequest request;
    request.title = kReceiveCaption;
    request.filters = {{"Payment reports", "*.SND"}};
    const std::string path = util::interaction().choose_file(request);
    if (path.empty()) return;
    auto received = receive_report(path, {state_.report_layout});
    if (!received.ok()) {
        // A file that is no table at all gets a message naming it; other failures show the
        // reader's own text after the caption.
        if (received.status().kind() == xbase::ErrorKind::kNotATable) {
            stop(not_a_report_message(path));
        } else {
            stop(std::string(kReceiveCaption) + ": " + received.status().message());
        }
        return;
    }
    // The received values are laid over the current header and kept in state_. ledger_ is not
    // touched, so the grid goes on showing the vessel's own account.
    state_.header = apply_values(state_.header, received->values);
    const report::PrintJob job =
        payments_print(received->tag, state_.header, received->rows, util::tables_code_page());
    // A report that could not be shown is not offered for printing.
    if (!report_view_.show(job, QStringLiteral("VIEW"), this)) return;
    if (util::interaction().ask(kPrintQuestion, util::Buttons::kYesNo, util::Icon::kQuestion) ==
        util::Answer::kYes) {
        report_view_.show(job, QStringLiteral("PRINT"), this);
    }
    // The extracted table goes with `received`.
}

bool PaysScreen::eventFilter(QObject* watched, QEvent* event) {
    const bool year_box = watched == year || watched == year->findChild<QLineEdit*>();
    if (year_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Turns the typed characters into the box's value; without it value() could still give
            // the earlier year.
            year->interpretText();
            change_year(year->value());
            // Moving the focus makes the year box emit editingFinished, which writes state_.year
            // back, so the year has to be read and changed first.
            grid->setFocus();
            // Returning true stops the key here, so the spin box does not handle Enter a second
            // time.
            return true;
        }
    }
    if (year_box && event->type() == QEvent::MouseButtonDblClick) {
        year->interpretText();
        change_year(year->value());
        grid->setFocus();
        return true;
    }
    // Delete acts on the selected entry only while the grid itself has the key; in the text boxes
    // it keeps its usual meaning.
    if (watched == grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        del_exp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pays
