/*
 * Edits the header of one salary list, either read from stored data or proposed as a new one. The
 * boxes and edit_ hold the same values twice: read_boxes() copies typed text into edit_, the
 * salary functions return a changed edit_, and show_edit() and show_view() put values and enabled
 * states back on the screen. Handlers that redraw the values read the boxes first, as text not yet
 * read would otherwise be overwritten. While show_edit() writes, showing_ is set so that the
 * signals it raises are not taken for typing. Saving hands edit_ to salary::save_header() and
 * leaves the list's code in mP_kod.
 */
#include "salary/screens/ed_crewl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/screens/velmo.h"
#include "app/shared/amount_box.h"
#include "app/shared/date_box.h"
#include "app/shared/field_binder.h"
#include "app/shared/text.h"
#include "salary/line_edit.h"
#include "salary/screens/screen_settings.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Date;

namespace {

// Sizes the box for its expected text: 10 characters give 13 average character widths plus 12
// pixels. This limits the width only, not the length of what can be typed.
QLineEdit* box(QWidget* parent, const char* name, int chars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(b->fontMetrics().averageCharWidth() * (chars + 3) + 12);
    return b;
}

// The buddy is what makes the letter after & in the text a shortcut that moves the focus to the
// box.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QString date_text(Date d) {
    return d.empty() ? QString() : QString::fromStdString(d.to_dmy());
}

// A date box's date: empty for an empty box, nullopt for text that is no date.
std::optional<Date> typed_date(const QLineEdit* b) {
    // A box of blanks counts as empty, which clears the date; unreadable text must stay distinct
    // from that, because read_boxes() then keeps the former date.
    const std::string text = b->text().trimmed().toStdString();
    if (text.empty()) return Date{};
    return Date::parse_dmy(text);
}

void stop(const std::string& text) {
    util::interaction().ask(text, util::Buttons::kOk, util::Icon::kStop);
}

}  // namespace

EdCrewl::EdCrewl(const QString& what_do_, const std::string& vessel, char own_chrs,
                 const std::string& kod_crls, const std::string& year, QWidget* parent)
    : app::EditForm(parent), currencies_(currencies()) {
    setObjectName(QStringLiteral("ed_crewl"));
    what_do = what_do_;
    ali = ali_bas = "CREWLS";
    tt_year = year;
    // When the list cannot be read, a proposed header still fills the form so that the boxes have
    // values to show, but opened_ is not set, and check_save() refuses to save without it.
    if (what_do == QString::fromLatin1(salary::kEditMode)) {
        auto read = salary::read_header(kod_crls, year, currencies_);
        if (!read.ok()) {
            stop(read.status().message());
            edit_ = salary::propose_header(vessel, own_chrs, year, util::today(), currencies_);
            edit_.mode = salary::kEditMode;
        } else {
            edit_ = std::move(*read);
            opened_ = true;
        }
    } else {
        edit_ = salary::propose_header(vessel, own_chrs, year, util::today(), currencies_);
        opened_ = true;
    }

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    // The boxes are built after edit_ is filled and before connect_boxes(), set_tab_order() and
    // the first show_edit(), which all use them.
    build_period(grid);
    build_ports_and_counts(grid);
    build_acceptance(layout);
    build_notes(layout);
    layout->addWidget(yes_no1);
    connect_boxes();
    set_tab_order();

    show_edit();
    show_view();
    port_to->initname();
    port_from->initname();
    // Cleared after the boxes are filled, so that the editor opens as unchanged.
    waschanged = false;
    refresh_ok();
    // Opens 40 pixels right of and 60 below the parent's top left corner, converted to screen
    // coordinates because this is a window of its own.
    if (parent) move(parent->mapToGlobal(QPoint(40, 60)));
}

void EdCrewl::build_period(QGridLayout* grid) {
    auto* kind = new QGroupBox(this);
    auto* kind_layout = new QHBoxLayout(kind);
    opCalendar = new QRadioButton(tr("&CALENDAR"), kind);
    opCalendar->setObjectName(QStringLiteral("opCalendar"));
    opPeriod = new QRadioButton(tr("&PERIOD"), kind);
    opPeriod->setObjectName(QStringLiteral("opPeriod"));
    kind_layout->addWidget(opCalendar);
    kind_layout->addWidget(opPeriod);
    kinds_ = new QButtonGroup(this);
    // The button ids are the list types themselves, so the id of a clicked button goes straight to
    // choose_type_list().
    kinds_->addButton(opCalendar, salary::kCalendarList);
    kinds_->addButton(opPeriod, salary::kPeriodList);
    grid->addWidget(kind, 0, 0, 1, 4);

    nyear = new QSpinBox(this);
    nyear->setObjectName(QStringLiteral("nyear"));
    // The highest year is the one after the current: in 2024 the range ends at 2025. The lower end
    // of 0 holds for a period list; show_edit() raises it for a calendar list.
    nyear->setRange(0, util::today().year() + 1);
    nyear->setSpecialValueText(QStringLiteral("0"));
    nmonth = new QComboBox(this);
    nmonth->setObjectName(QStringLiteral("nmonth"));
    for (int month = 1; month <= 12; ++month) {
        // Months are added in order, so the index is always the month less one; show_edit() and
        // month_chosen count on that.
        nmonth->addItem(QString::fromUtf8(util::english_month(month).data()), month);
    }
    dat_from = box(this, "dat_from", 10);
    dat_till = box(this, "dat_till", 10);
    date_ls = box(this, "date_ls", 10);
    for (QLineEdit* b : {dat_from, dat_till, date_ls}) app::make_date_box(b);
    grid->addWidget(caption(this, tr("&Year"), nyear), 1, 0);
    grid->addWidget(nyear, 1, 1);
    grid->addWidget(caption(this, tr("&Month"), nmonth), 1, 2);
    grid->addWidget(nmonth, 1, 3);
    grid->addWidget(caption(this, tr("&FROM"), dat_from), 2, 0);
    grid->addWidget(dat_from, 2, 1);
    grid->addWidget(caption(this, tr("&TILL"), dat_till), 2, 2);
    grid->addWidget(dat_till, 2, 3);
    grid->addWidget(caption(this, tr("&date"), date_ls), 3, 0);
    grid->addWidget(date_ls, 3, 1);
}

void EdCrewl::build_ports_and_counts(QGridLayout* grid) {
    // The port fields are bound to the strings inside edit_, and read_boxes() does not copy them.
    // Assigning a whole new header to edit_ keeps those strings in place, so edit_ must stay the
    // same object while the editor lives.
    const auto port = [this](const char* name, std::string& code) {
        auto* field = new app::RefCall(QStringLiteral("V_NPORTS"), this);
        field->setObjectName(QString::fromLatin1(name));
        field->var_code = app::bind_variable(code);
        field->host = this;
        field->isinedform = true;
        return field;
    };
    port_to = port("port_to", edit_.port_to);
    port_from = port("port_from", edit_.port_from);
    grid->addWidget(caption(this, tr("p&ort"), port_to->ref_name), 4, 0);
    grid->addWidget(port_to, 4, 1, 1, 3);
    grid->addWidget(caption(this, tr("port &arrived FROM"), port_from->ref_name), 5, 0);
    grid->addWidget(port_from, 5, 1, 1, 3);

    nvoy = box(this, "nvoy", 3);
    ndaily = box(this, "ndaily", 3);
    for (QLineEdit* b : {nvoy, ndaily}) {
        b->setAlignment(Qt::AlignRight);
        // Allows at most three digits, so 0 to 999, and also the empty box that occurs while a
        // count is retyped.
        b->setValidator(new app::BoxRule(false, QStringLiteral("[0-9]{0,3}"), b));
    }
    grid->addWidget(caption(this, tr("&Voy Qtty"), nvoy), 6, 0);
    grid->addWidget(nvoy, 6, 1);
    grid->addWidget(caption(this, tr("&Item /day (ds)"), ndaily), 6, 2);
    grid->addWidget(ndaily, 6, 3);

    amount = box(this, "amount", 13);
    amount->setAlignment(Qt::AlignRight);
    // Output only: show_edit() writes the amount and read_boxes() never takes it back.
    app::make_read_only(amount);
    amount_cur = new QLabel(this);
    amount_cur->setObjectName(QStringLiteral("amount_cur"));
    grid->addWidget(new QLabel(tr("Estimated Amount"), this), 7, 0);
    grid->addWidget(amount, 7, 1);
    grid->addWidget(amount_cur, 7, 2);
}

void EdCrewl::build_acceptance(QVBoxLayout* layout) {
    auto* accept = new QGroupBox(this);
    auto* acc = new QGridLayout(accept);
    acc_date = box(accept, "acc_date", 10);
    app::make_date_box(acc_date);
    acc_amo = box(accept, "acc_amo", 13);
    acc_cur = box(accept, "acc_cur", 3);
    app::make_read_only(acc_cur);
    acc_roe = box(accept, "acc_roe", 17);
    acc_amodm = box(accept, "acc_amodm", 13);
    app::make_amount_box(acc_amo, {.whole = 9, .decimals = 2});
    app::make_amount_box(acc_amodm, {.whole = 9, .decimals = 2});
    // The rate needs far more decimals than the amounts: 5 digits, the point and 10 decimals make
    // 16 characters, within the 17 the box is sized for.
    app::make_amount_box(acc_roe, {.whole = 5, .decimals = 10});
    // This label is the caption of acc_amodm, but its text is the base currency, which show_view()
    // fills in later.
    base_cur = new QLabel(accept);
    base_cur->setObjectName(QStringLiteral("base_cur"));
    base_cur->setBuddy(acc_amodm);
    acc->addWidget(caption(accept, tr("date ACC&EPT"), acc_date), 0, 0);
    acc->addWidget(acc_date, 0, 1);
    acc->addWidget(caption(accept, tr("amou&nt"), acc_amo), 0, 2);
    acc->addWidget(acc_amo, 0, 3);
    acc->addWidget(acc_cur, 0, 4);
    acc->addWidget(caption(accept, tr("&ROE"), acc_roe), 1, 2);
    acc->addWidget(acc_roe, 1, 3);
    acc->addWidget(base_cur, 2, 2);
    acc->addWidget(acc_amodm, 2, 3);
    layout->addWidget(accept);
}

void EdCrewl::build_notes(QVBoxLayout* layout) {
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    // Tab leaves the notes for the OK button instead of inserting a tab character.
    rem->setTabChangesFocus(true);
    rem->setMaximumHeight(rem->fontMetrics().lineSpacing() * 4 + 12);
    layout->addWidget(caption(this, tr("NOTE&S"), rem));
    layout->addWidget(rem);
}

void EdCrewl::connect_boxes() {
    for (QLineEdit* b :
         {dat_from, dat_till, date_ls, acc_date, nvoy, ndaily, acc_amo, acc_roe, acc_amodm}) {
        // textEdited comes from the user's typing only, not from setText(), so filling a box does
        // not mark the header as changed.
        connect(b, &QLineEdit::textEdited, this, [this] {
            if (showing_) return;
            waschanged = true;
        });
    }
    for (QLineEdit* b : {dat_from, dat_till, date_ls, nvoy, ndaily}) {
        // These boxes are read without a redraw, so a wrong date stays visible with its mark.
        connect(b, &QLineEdit::editingFinished, this, [this] { edited(); });
    }
    // calc_amo when the amount or the rate was changed, on leaving the box; a base amount
    // typed stands until then.
    for (QLineEdit* b : {acc_amo, acc_roe}) {
        connect(b, &QLineEdit::editingFinished, this, [this, b] {
            if (showing_) return;
            // The flag is taken and cleared before anything else, because editingFinished can come
            // twice, on Enter and again on losing focus. Passing through the box without typing
            // must not recalculate and replace a base amount typed by hand.
            const bool changed = b->isModified();
            b->setModified(false);
            read_boxes();
            if (changed) edit_ = salary::recalc(edit_);
            show_edit();
            refresh_ok();
        });
    }
    connect(acc_amodm, &QLineEdit::editingFinished, this, [this] { edited(); });
    // A whole acceptance date typed enables the amount at once, so that Tab goes on to it; one
    // in a year without a payments ledger is said when the box is left.
    connect(acc_date, &QLineEdit::textEdited, this, [this] {
        const std::optional<Date> d = typed_date(acc_date);
        // A half typed date does not parse, so nothing happens until it is whole. Only show_view()
        // follows, since show_edit() would rewrite the text under the cursor.
        if (showing_ || !d || d->empty()) return;
        edit_ = salary::enter_acc_date(edit_, *d);
        show_view();
        refresh_ok();
    });
    connect(acc_date, &QLineEdit::editingFinished, this, [this] {
        if (showing_) return;
        read_boxes();
        const std::optional<Date> d = typed_date(acc_date);
        if (d && !d->empty() && !edit_.acc_ledger && *d != warned_date_) {
            // Remembered before the message opens, because the dialog takes the focus and may
            // bring the same signal again. One date is warned about once in a row; another date
            // warns anew.
            warned_date_ = *d;
            stop(salary::no_ledger_message(d->year()));
        }
        show_edit();
        show_view();
        refresh_ok();
    });
    connect(rem, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) waschanged = true;
    });
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) {
        // Read while edit_ still has the former type, since read_boxes() takes the period's dates
        // only for a list that is not a calendar one. idClicked comes from clicks only, so
        // show_edit() checking a button does not lead here.
        read_boxes();
        edit_ = salary::choose_type_list(edit_, id, util::today());
        waschanged = true;
        show_edit();
        show_view();
    });
    const auto month_chosen = [this] {
        // The year and month signals also fire when show_edit() sets them, hence the test of
        // showing_. An index below 0 means that no month is selected.
        if (showing_ || edit_.type_list != salary::kCalendarList || nmonth->currentIndex() < 0)
            return;
        read_boxes();
        edit_ = salary::choose_month(edit_, nyear->value(), nmonth->currentIndex() + 1);
        waschanged = true;
        show_edit();
    };
    connect(nyear, &QSpinBox::valueChanged, this, month_chosen);
    connect(nmonth, &QComboBox::currentIndexChanged, this, month_chosen);
}

void EdCrewl::set_tab_order() {
    const QList<QWidget*> order = {opCalendar,
                                   opPeriod,
                                   nyear,
                                   nmonth,
                                   dat_from,
                                   dat_till,
                                   date_ls,
                                   port_to->ref_name,
                                   port_to->ref_comm,
                                   port_from->ref_name,
                                   port_from->ref_comm,
                                   nvoy,
                                   ndaily,
                                   acc_date,
                                   acc_amo,
                                   acc_roe,
                                   acc_amodm,
                                   rem,
                                   yes_no1->cmdOK,
                                   yes_no1->cmdCan};
    // Each call puts one widget directly after the one before it, so the pairs must be linked from
    // first to last.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void EdCrewl::show_edit() {
    // The former value is restored at the end rather than false, so that a call made while
    // showing_ is already set does not end the outer guard early.
    const bool was = showing_;
    showing_ = true;
    opCalendar->setChecked(edit_.type_list == salary::kCalendarList);
    opPeriod->setChecked(edit_.type_list != salary::kCalendarList);
    // The minimum goes before the value: a spin box clamps what it is given, so a year of 0 would
    // turn into kFirstHeaderYear if the calendar minimum were still in force.
    nyear->setMinimum(edit_.type_list == salary::kCalendarList ? salary::kFirstHeaderYear : 0);
    nyear->setValue(edit_.nyear);
    // Month 3 selects index 2; a month outside 1 to 12, such as 0, gives -1 and clears the
    // selection.
    nmonth->setCurrentIndex(edit_.nmonth >= 1 && edit_.nmonth <= 12 ? edit_.nmonth - 1 : -1);
    dat_from->setText(date_text(edit_.dat_from));
    dat_till->setText(date_text(edit_.dat_till));
    date_ls->setText(date_text(edit_.date_ls));
    nvoy->setText(QString::number(edit_.nvoy));
    ndaily->setText(QString::number(edit_.ndaily));
    amount->setText(QString::fromStdString(edit_.amount.to_string(2)));
    acc_date->setText(date_text(edit_.acc_date));
    acc_amo->setText(app::amount_text(edit_.acc_amo, 2));
    acc_cur->setText(QString::fromStdString(edit_.acc_cur));
    acc_roe->setText(app::amount_text(edit_.acc_roe, -1));
    acc_amodm->setText(app::amount_text(edit_.acc_amodm, 2));
    // Written only when it differs, so that a redraw leaves the cursor in unchanged notes where it
    // is.
    if (rem->value() != app::shown(edit_.rem)) rem->setValue(app::shown(edit_.rem));
    // After a redraw these boxes count as untouched, so leaving one without typing does not
    // recalculate.
    for (QLineEdit* b : {acc_amo, acc_roe, acc_amodm}) b->setModified(false);
    showing_ = was;
}

// Changes captions and enabled states but no typed values, which is why it can run in the middle
// of typing.
void EdCrewl::show_view() {
    const salary::HeaderView v = salary::view_of(edit_, currencies_);
    setWindowTitle(app::shown(v.caption));
    amount_cur->setText(QString::fromStdString(v.currency));
    base_cur->setText(QString::fromStdString(v.base_currency));
    nyear->setEnabled(v.month_enabled);
    nmonth->setEnabled(v.month_enabled);
    dat_from->setEnabled(v.period_enabled);
    dat_till->setEnabled(v.period_enabled);
    acc_date->setEnabled(v.acc_date_enabled);
    acc_amo->setEnabled(v.acc_amo_enabled);
    acc_roe->setEnabled(v.rates_enabled);
    acc_amodm->setEnabled(v.rates_enabled);
}

// Copies what it can and returns false when a date it reads is unreadable. Such a date is marked
// and keeps its former value in edit_, and the remaining boxes are still read, so each wrong date
// gets its own mark.
bool EdCrewl::read_boxes() {
    bool readable = true;
    const auto date = [&](QLineEdit* b, Date& into) {
        const std::optional<Date> d = typed_date(b);
        app::mark_box(b, d ? QString() : tr("Not a date (day.month.year)"));
        if (d) into = *d;
        readable = readable && d.has_value();
    };
    if (edit_.type_list != salary::kCalendarList) {
        date(dat_from, edit_.dat_from);
        date(dat_till, edit_.dat_till);
    }
    date(date_ls, edit_.date_ls);
    if (!edit_.accepted) {
        // The date is read into a copy so that a change can be noticed and passed through
        // enter_acc_date() instead of being assigned directly. Unreadable text leaves the copy
        // equal to the old date, and nothing is entered.
        Date typed = edit_.acc_date;
        date(acc_date, typed);
        if (typed != edit_.acc_date) edit_ = salary::enter_acc_date(edit_, typed);
    }
    // A count that typed_count() cannot read leaves the former one standing.
    edit_.nvoy = salary::typed_count(nvoy->text().toStdString()).value_or(edit_.nvoy);
    edit_.ndaily = salary::typed_count(ndaily->text().toStdString()).value_or(edit_.ndaily);
    edit_.acc_amo = app::typed_amount(acc_amo->text());
    edit_.acc_roe = app::typed_amount(acc_roe->text());
    edit_.acc_amodm = app::typed_amount(acc_amodm->text());
    edit_.rem = app::stored(rem->value());
    return readable;
}

void EdCrewl::edited() {
    if (showing_) return;
    read_boxes();
    refresh_ok();
}

bool EdCrewl::check_save() {
    // Answers no for a list that could not be read, and also before the buttons and boxes exist,
    // as read_boxes() would use them.
    if (!opened_ || !yes_no1 || !acc_date) return false;
    const bool readable = read_boxes();
    const salary::HeaderView v = salary::view_of(edit_, currencies_);
    // Only a readable or empty date gets the rule's message; otherwise it would replace the mark
    // that read_boxes() has just set.
    if (typed_date(acc_date)) app::mark_box(acc_date, QString::fromStdString(v.acc_date_problem));
    return readable && v.save_enabled;
}

bool EdCrewl::save_entry() {
    // One save per editor: a second click on OK while the editor closes writes nothing.
    if (saved_) return false;
    // Takes in text of a box that has not been left yet.
    read_boxes();
    auto saved = salary::save_header(edit_, currencies_);
    if (!saved.ok()) {
        stop(saved.status().message());
        return false;
    }
    mP_kod = *saved;
    // Set only after success, so a failed save can be corrected and tried again.
    saved_ = true;
    // A list with an acceptance date concerns the payments, so their listeners are told; without a
    // main object there is nobody to tell.
    if (!edit_.acc_date.empty()) {
        if (app::Velmo* velmo = app::oVelmo()) emit velmo->payments_changed();
    }
    return true;
}

}  // namespace salary_screens
