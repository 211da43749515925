/*
 * Builds the payment editing form and moves one entry between its boxes and the PaymentEdit kept
 * in edit_. The constructor reads or proposes the entry, lays out the boxes and fills them.
 * Leaving an amount box then reads the boxes, recalculates and shows the result again, while a new
 * payment type only refreshes the labels and enabled boxes. The showing_ flag keeps the form's own
 * filling from counting as typing. check_save reads the boxes and marks the bad ones, and
 * save_entry writes edit_ and keeps the returned key.
 */
#include "pays/screens/ed_pays.h"

#include "app/shared/amount_box.h"
#include "app/shared/date_box.h"
#include "app/shared/fields.h"
#include "app/shared/questions.h"

#include <QDate>
#include <QGridLayout>
#include <QPushButton>

#include "app/run_state.h"
#include "app/shared/text.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace pays {

namespace {

Date today() {
    return util::today();
}

}  // namespace

// The signal goes out after the base class has done its storing, and also when that returned
// false, so the form's view follows the field in either case.
bool PaymentTypeField::storclas(const QString& what_do) {
    const bool passed = app::RefCall::storclas(what_do);
    emit stored();
    return passed;
}

EdPays::EdPays(const std::string& mode, const std::string& vessel, const std::string& year,
               char section, const std::string& p_kod, QWidget* parent)
    : app::EditForm(parent) {
    setObjectName(QStringLiteral("ed_pays"));
    what_do = QString::fromStdString(mode);
    ali = "EXP_CREW";
    ali_bas = "EXP_CREW";
    tt_year = year;
    national_ = app::setting("SPR_rub", "RUB");
    types_ = read_payment_types();
    if (mode == kEditMode) {
        auto read = read_payment(vessel, year, section, p_kod);
        if (!read.ok()) {
            util::interaction().ask(read.status().message(), util::Buttons::kOk, util::Icon::kStop);
            // Leaves before any box is created: opened_ stays false and the box pointers stay
            // null, which check_save tests before using them.
            return;
        }
        edit_ = std::move(*read);
    } else {
        edit_ = propose_payment(vessel, year, section, today());
    }
    opened_ = true;

    auto* grid = new QGridLayout(this);
    int line = 0;
    auto caption = [&](const char* text, QWidget* buddy, int row, int column) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, column);
        return label;
    };
    payment = new PaymentTypeField(QStringLiteral("V_NTYP") + QChar::fromLatin1(section), this);
    payment->setObjectName(QStringLiteral("payment"));
    payment->len_code = 4;
    payment->isinedform = true;
    payment->host = this;
    // The type reaches edit_ through this binding; read_boxes does not collect it with the other
    // values.
    payment->var_code = app::bind_variable(edit_.typ);
    caption("&PAYMENT", payment->ref_name, line, 0);
    grid->addWidget(payment, line, 1, 1, 5);
    ++line;
    direction = new QLineEdit(this);
    direction->setObjectName(QStringLiteral("direction"));
    account = new QLineEdit(this);
    account->setObjectName(QStringLiteral("account"));
    for (QLineEdit* box : {direction, account}) {
        app::make_read_only(box);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Credit")) + 16);
    }
    grid->addWidget(direction, line, 1);
    grid->addWidget(account, line, 2);
    ++line;
    dat_exp = new app::Txt(this);
    dat_exp->setObjectName(QStringLiteral("dat_exp"));
    dat_exp->in_edit_form = true;
    app::make_date_box(dat_exp);
    caption("&Date", dat_exp, line, 0);
    grid->addWidget(dat_exp, line, 1);
    ++line;
    amount = new app::Txt(this);
    amount->setObjectName(QStringLiteral("amount"));
    amount_dm = new app::Txt(this);
    amount_dm->setObjectName(QStringLiteral("amount_dm"));
    roe = new app::Txt(this);
    roe->setObjectName(QStringLiteral("roe"));
    for (app::Txt* box : {amount, amount_dm}) {
        app::make_amount_box(box, {.whole = 12, .decimals = 2, .negative = true});
    }
    app::make_amount_box(roe, {.whole = 6, .decimals = 10});
    for (app::Txt* box : {amount, amount_dm, roe}) box->in_edit_form = true;
    dat_exp->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    amount_label = caption("&Amount", amount, line, 0);
    grid->addWidget(amount, line, 1);
    caption(app::setting("SPR_cur", "USD").c_str(), amount_dm, line, 2);
    grid->addWidget(amount_dm, line, 3);
    caption("R&OE", roe, line, 4);
    grid->addWidget(roe, line, 5);
    ++line;
    notes = new app::Edt(this);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setTabChangesFocus(true);
    notes->setMinimumHeight(fontMetrics().height() * 4 + 12);
    caption("&NOTES", notes, line, 0)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(notes, line, 1, 1, 5);
    ++line;
    grid->addWidget(yes_no1, line, 0, 1, 6);

    for (app::Txt* box : {dat_exp, amount, amount_dm, roe}) {
        // Typing marks the form as changed and rechecks OK at once, but does not recalculate.
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (showing_) return;
            waschanged = true;
            refresh_ok();
        });
    }
    for (app::Txt* box : {amount, amount_dm, roe}) {
        // Recalculation waits until the box is left or Enter is pressed, so a half-typed number is
        // not rewritten under the cursor.
        connect(box, &QLineEdit::editingFinished, this, [this] { amounts_edited(); });
    }
    // Unlike textEdited, textChanged also fires when the program sets the text, so without the
    // showing_ test show_edit would mark the form as changed.
    connect(notes, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_) return;
        waschanged = true;
    });
    connect(payment, &PaymentTypeField::stored, this, [this] {
        show_view();
        refresh_ok();
    });

    setTabOrder(payment->ref_name, payment->ref_comm);
    setTabOrder(payment->ref_comm, dat_exp);
    setTabOrder(dat_exp, amount);
    setTabOrder(amount, amount_dm);
    setTabOrder(amount_dm, roe);
    setTabOrder(roe, notes);
    setTabOrder(notes, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);

    // The boxes are filled first and waschanged is cleared afterwards, so that opening the form
    // does not count as an edit.
    show_edit();
    payment->initname();
    show_view();
    waschanged = false;
    refresh_ok();
    if (parent) move(parent->mapToGlobal(QPoint(40, 60)));
}

void EdPays::read_boxes() {
    const std::string date = dat_exp->text().trimmed().toStdString();
    const auto parsed = Date::parse_dmy(date);
    // Text that is not a date becomes an empty date, which check_save marks and show_edit shows as
    // a blank box.
    edit_.dat_exp = parsed ? *parsed : Date{};
    edit_.amount = app::typed_amount(amount->text());
    edit_.amount_dm = app::typed_amount(amount_dm->text());
    edit_.roe = app::typed_amount(roe->text());
    edit_.notes = app::stored(notes->value());
}

void EdPays::show_edit() {
    showing_ = true;
    dat_exp->setText(edit_.dat_exp.empty() ? QString()
                                           : QString::fromStdString(edit_.dat_exp.to_dmy()));
    amount->setText(app::amount_text(edit_.amount, 2));
    amount_dm->setText(app::amount_text(edit_.amount_dm, 2));
    roe->setText(app::amount_text(edit_.roe, -1));
    // Notes that already match are not set again, so recalculating an amount leaves them
    // undisturbed.
    if (notes->value() != app::shown(edit_.notes)) notes->setValue(app::shown(edit_.notes));
    showing_ = false;
}

void EdPays::show_view() {
    const PaymentEditView view = view_of(edit_, types_, national_);
    setWindowTitle(app::shown(view.caption));
    direction->setText(QString::fromStdString(view.direction));
    account->setText(QString::fromStdString(view.account));
    // The ampersand keeps the label's keyboard shortcut when its text changes: "Amount" becomes
    // "&Amount", reached with Alt+A.
    amount_label->setText(QStringLiteral("&") + QString::fromStdString(view.amount_label));
    amount_dm->setEnabled(view.base_enabled);
    roe->setEnabled(view.base_enabled);
}

// The boxes must be read before recalc, which works on edit_ and would otherwise use the old
// figures; show_edit then puts the adjusted ones back.
void EdPays::amounts_edited() {
    if (showing_) return;
    read_boxes();
    edit_ = recalc(edit_);
    show_edit();
    refresh_ok();
}

// Decides with the shared rule in pays::check_save, then explains a refusal box by box. Every mark
// depends on !ok, so all of them clear once the entry passes. The base amount and the rate are
// marked in the deposit section only: there, an amount of 100.00 with a rate of 0 marks the rate,
// while in the payments section the same zero rate gets no mark.
bool EdPays::check_save() {
    if (!opened_ || !payment) return false;
    read_boxes();
    const bool ok = pays::check_save(edit_, types_);
    const bool deposit = edit_.section == kDeposit;
    const bool no_type = types_.find(edit_.typ) == types_.end();
    const auto mark = [](QWidget* box, bool bad, const QString& why) {
        app::mark_box(box, bad ? why : QString());
    };
    mark(payment->ref_name, !ok && no_type, tr("Choose the payment type"));
    mark(dat_exp, !ok && edit_.dat_exp.empty(), tr("Not a date (day.month.year)"));
    mark(amount, !ok && (!edit_.amount || edit_.amount->is_zero()), tr("No amount"));
    mark(amount_dm, !ok && deposit && (!edit_.amount_dm || edit_.amount_dm->is_zero()),
         tr("No amount"));
    mark(roe, !ok && deposit && (!edit_.roe || edit_.roe->is_zero()), tr("No rate"));
    return ok;
}

bool EdPays::save_entry() {
    // One save per editor: a second click on OK while the editor closes writes nothing.
    if (saved_) return false;
    // Saves edit_ as it stands without reading the boxes, so read_boxes must have run after the
    // last change.
    auto saved = save_payment(edit_, types_);
    if (!saved.ok()) {
        util::interaction().ask(saved.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    mP_kod = *saved;
    // Set only after a successful save, so a failed one can be tried again from the same form.
    saved_ = true;
    return true;
}

}  // namespace pays
