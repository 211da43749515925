#include "salary/screens/ed_crewl.h"

#include "app/shared/amount_box.h"
#include "app/shared/date_box.h"
#include "app/shared/fields.h"

#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QVBoxLayout>

#include "app/edit_store.h"
#include "app/screens/velmo.h"
#include "app/shared/field_binder.h"
#include "app/shared/text.h"
#include "salary/record_copy.h"
#include "salary/screens/screen_settings.h"
#include "util/dates.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Decimal;
using xbase::Value;

namespace {

QLineEdit* box(QWidget* parent, const char* name, int chars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(b->fontMetrics().averageCharWidth() * (chars + 3) + 12);
    return b;
}

QLineEdit* amount_box(QWidget* parent, const char* name) {
    QLineEdit* b = box(parent, name, 13);
    b->setAlignment(Qt::AlignRight);
    return b;
}

int whole(const std::optional<Decimal>& d, int fallback) {
    if (!d || !d->valid()) return fallback;
    return static_cast<int>(d->truncated().to_double());
}

std::optional<Decimal> parse_amount(const QString& text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty()) return std::nullopt;
    return Decimal::parse(t.toStdString());
}

// A ledger-free year's message.
void no_ledger(int year) {
    util::Question q;
    q.text = salary::no_ledger_message(year);
    q.buttons = util::Buttons::kOk;
    q.icon = util::Icon::kStop;
    util::interaction().ask(q);
}

}  // namespace

EdCrewl::EdCrewl(const QString& what_do_, const std::string& vessel, char own_chrs,
                 const std::string& kod_crls, const std::string& year, QWidget* parent)
    : app::EditForm(parent), vessel_(vessel), own_chrs_(own_chrs), year_(year) {
    setObjectName(QStringLiteral("ed_crewl"));
    what_do = what_do_;
    ali = ali_bas = "CREWLS";
    tt_year = year;
    yes_no1->ali = "CREWLS";
    yes_no1->ali_bas = "CREWLS";
    yes_no1->ali_year = year;
    yes_no1->ali_tag = "KOD_CRLS";
    yes_no1->ali_add = "CRLS";
    yes_no1->ali_add_fld = "kod_crls";
    yes_no1->ali_code = kod_crls;
    setWindowTitle(" << " + what_do + " >> " + app::shown(util::trim(vessel)) + " Salary List");
    build();
    filling_ = true;
    load_record(kod_crls);
    filling_ = false;
    load_bindings();
    nmonth->setCurrentIndex(std::max(0, whole(number("nmonth"), 0)) - 1);
    rem->setValue(app::shown(m.find("rem") ? m.find("rem")->text() : std::string()));
    set_number("amount", amount, number("amount"), 2);
    set_number("acc_amo", acc_amo, number("acc_amo"), 2);
    set_number("acc_amodm", acc_amodm, number("acc_amodm"), 2);
    apply_type_list();
    port_to->initname();
    port_from->initname();
    waschanged = false;
    refresh_ok();
}

void EdCrewl::build() {
    const salary::Currencies cur = currencies();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);

    auto* kind = new QGroupBox(this);
    auto* kind_layout = new QHBoxLayout(kind);
    opCalendar = new QRadioButton(tr("&CALENDAR"), kind);
    opCalendar->setObjectName(QStringLiteral("opCalendar"));
    opPeriod = new QRadioButton(tr("&PERIOD"), kind);
    opPeriod->setObjectName(QStringLiteral("opPeriod"));
    kind_layout->addWidget(opCalendar);
    kind_layout->addWidget(opPeriod);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(opCalendar, 1);
    kinds->addButton(opPeriod, 2);
    grid->addWidget(kind, 0, 0, 1, 4);

    nyear = new QSpinBox(this);
    nyear->setObjectName(QStringLiteral("nyear"));
    nyear->setRange(1999, util::today().year() + 1);
    nmonth = new QComboBox(this);
    nmonth->setObjectName(QStringLiteral("nmonth"));
    for (int month = 1; month <= 12; ++month) {
        nmonth->addItem(QString::fromUtf8(util::english_month(month).data()), month);
    }
    dat_from = box(this, "dat_from", 10);
    dat_till = box(this, "dat_till", 10);
    date_ls = box(this, "date_ls", 10);
    auto* l_year = new QLabel(tr("&Year"), this);
    l_year->setBuddy(nyear);
    auto* l_month = new QLabel(tr("&Month"), this);
    l_month->setBuddy(nmonth);
    auto* l_from = new QLabel(tr("&FROM"), this);
    l_from->setBuddy(dat_from);
    auto* l_till = new QLabel(tr("&TILL"), this);
    l_till->setBuddy(dat_till);
    auto* l_date = new QLabel(tr("&date"), this);
    l_date->setBuddy(date_ls);
    grid->addWidget(l_year, 1, 0);
    grid->addWidget(nyear, 1, 1);
    grid->addWidget(l_month, 1, 2);
    grid->addWidget(nmonth, 1, 3);
    grid->addWidget(l_from, 2, 0);
    grid->addWidget(dat_from, 2, 1);
    grid->addWidget(l_till, 2, 2);
    grid->addWidget(dat_till, 2, 3);
    grid->addWidget(l_date, 3, 0);
    grid->addWidget(date_ls, 3, 1);

    port_to = new app::RefCall(QStringLiteral("V_NPORTS"), this);
    port_to->setObjectName(QStringLiteral("port_to"));
    port_to->var_code = app::bind_memory(m, "port_to");
    port_to->host = this;
    port_to->isinedform = true;
    port_from = new app::RefCall(QStringLiteral("V_NPORTS"), this);
    port_from->setObjectName(QStringLiteral("port_from"));
    port_from->var_code = app::bind_memory(m, "port_from");
    port_from->host = this;
    port_from->isinedform = true;
    auto* l_port = new QLabel(tr("p&ort"), this);
    l_port->setBuddy(port_to->ref_name);
    auto* l_from_port = new QLabel(tr("port &arrived FROM"), this);
    l_from_port->setBuddy(port_from->ref_name);
    grid->addWidget(l_port, 4, 0);
    grid->addWidget(port_to, 4, 1, 1, 3);
    grid->addWidget(l_from_port, 5, 0);
    grid->addWidget(port_from, 5, 1, 1, 3);

    nvoy = box(this, "nvoy", 3);
    ndaily = box(this, "ndaily", 3);
    nvoy->setAlignment(Qt::AlignRight);
    ndaily->setAlignment(Qt::AlignRight);
    auto* l_voy = new QLabel(tr("&Voy Qtty"), this);
    l_voy->setBuddy(nvoy);
    auto* l_daily = new QLabel(tr("&Item /day (ds)"), this);
    l_daily->setBuddy(ndaily);
    grid->addWidget(l_voy, 6, 0);
    grid->addWidget(nvoy, 6, 1);
    grid->addWidget(l_daily, 6, 2);
    grid->addWidget(ndaily, 6, 3);

    amount = amount_box(this, "amount");
    amount->setReadOnly(true);
    amount->setFocusPolicy(Qt::NoFocus);
    amount_cur = new QLabel(QString::fromStdString(salary::list_currency(own_chrs_, cur)), this);
    amount_cur->setObjectName(QStringLiteral("amount_cur"));
    grid->addWidget(new QLabel(tr("Estimated Amount"), this), 7, 0);
    grid->addWidget(amount, 7, 1);
    grid->addWidget(amount_cur, 7, 2);

    auto* accept = new QGroupBox(this);
    auto* acc = new QGridLayout(accept);
    acc_date = box(accept, "acc_date", 10);
    acc_amo = amount_box(accept, "acc_amo");
    acc_cur = box(accept, "acc_cur", 3);
    acc_cur->setReadOnly(true);
    acc_cur->setFocusPolicy(Qt::NoFocus);
    acc_roe = amount_box(accept, "acc_roe");
    acc_amodm = amount_box(accept, "acc_amodm");
    auto* l_acc = new QLabel(tr("date ACC&EPT"), accept);
    l_acc->setBuddy(acc_date);
    auto* l_amo = new QLabel(tr("amou&nt"), accept);
    l_amo->setBuddy(acc_amo);
    auto* l_roe = new QLabel(tr("&ROE"), accept);
    l_roe->setBuddy(acc_roe);
    base_cur = new QLabel(QString::fromStdString(cur.base), accept);
    base_cur->setObjectName(QStringLiteral("base_cur"));
    base_cur->setBuddy(acc_amodm);
    acc->addWidget(l_acc, 0, 0);
    acc->addWidget(acc_date, 0, 1);
    acc->addWidget(l_amo, 0, 2);
    acc->addWidget(acc_amo, 0, 3);
    acc->addWidget(acc_cur, 0, 4);
    acc->addWidget(l_roe, 1, 2);
    acc->addWidget(acc_roe, 1, 3);
    acc->addWidget(base_cur, 2, 2);
    acc->addWidget(acc_amodm, 2, 3);
    layout->addWidget(accept);

    auto* l_rem = new QLabel(tr("NOTE&S"), this);
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    rem->setTabChangesFocus(true);
    rem->setMaximumHeight(rem->fontMetrics().lineSpacing() * 4 + 12);
    l_rem->setBuddy(rem);
    layout->addWidget(l_rem);
    layout->addWidget(rem);
    layout->addWidget(yes_no1);

    // Bindings: dates and counts through the binder; the amounts are shown with 2 decimals and
    // written into the record on every edit.
    for (auto [field, b] : {std::pair{"dat_from", dat_from},
                            {"dat_till", dat_till},
                            {"date_ls", date_ls},
                            {"acc_date", acc_date}}) {
        binder().bind_text(b, field);
        app::make_date_box(b);
    }
    binder().bind_text(nvoy, "nvoy", false, QStringLiteral("[0-9]{0,3}"));
    binder().bind_text(ndaily, "ndaily", false, QStringLiteral("[0-9]{0,3}"));
    binder().bind_text(acc_cur, "acc_cur");
    for (QLineEdit* b : {dat_from, dat_till, date_ls, acc_date, nvoy, ndaily}) {
        connect(b, &QLineEdit::textEdited, this, [this] { waschanged = true; });
    }
    app::make_amount_box(acc_amo, {.whole = 9, .decimals = 2});
    app::make_amount_box(acc_amodm, {.whole = 9, .decimals = 2});
    app::make_amount_box(acc_roe, {.whole = 5, .decimals = 10});
    for (auto [field, b] :
         {std::pair{"acc_amo", acc_amo}, {"acc_amodm", acc_amodm}, {"acc_roe", acc_roe}}) {
        connect(b, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
            m.set(field, Value::Number(parse_amount(text)));
            waschanged = true;
        });
    }
    // calc_amo when the amount or the rate was changed, on leaving the box.
    connect(acc_amo, &QLineEdit::editingFinished, this, [this] {
        if (acc_amo->isModified()) calc_amo();
        acc_amo->setModified(false);
    });
    connect(acc_roe, &QLineEdit::editingFinished, this, [this] {
        if (acc_roe->isModified()) calc_amo();
        acc_roe->setModified(false);
    });
    connect(acc_date, &QLineEdit::editingFinished, this, [this] { leave_acc_date(); });
    connect(rem, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) waschanged = true;
    });

    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) {
        m.set("type_list", Value::Number(Decimal(id)));
        waschanged = true;
        if (id == salary::kCalendarList) {
            if (nyear->value() < 1999 || nyear->minimum() < 1999) {
                nyear->setMinimum(1999);
                nyear->setValue(util::today().year());
            }
            if (nmonth->currentIndex() < 0) nmonth->setCurrentIndex(util::today().month() - 1);
            m.set("nYear", Value::Number(Decimal(nyear->value())));
            m.set("nmonth", Value::Number(Decimal(nmonth->currentIndex() + 1)));
            calc_period();
        }
        apply_type_list();
    });
    connect(nyear, &QSpinBox::valueChanged, this, [this](int value) {
        if (filling_ || type_list() != salary::kCalendarList) return;
        m.set("nYear", Value::Number(Decimal(value)));
        waschanged = true;
        calc_period();
    });
    connect(nmonth, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || type_list() != salary::kCalendarList || index < 0) return;
        m.set("nmonth", Value::Number(Decimal(index + 1)));
        waschanged = true;
        calc_period();
    });

    setTabOrder(opCalendar, opPeriod);
    setTabOrder(opPeriod, nyear);
    setTabOrder(nyear, nmonth);
    setTabOrder(nmonth, dat_from);
    setTabOrder(dat_from, dat_till);
    setTabOrder(dat_till, date_ls);
    setTabOrder(date_ls, port_to->ref_name);
    setTabOrder(port_to->ref_name, port_to->ref_comm);
    setTabOrder(port_to->ref_comm, port_from->ref_name);
    setTabOrder(port_from->ref_name, port_from->ref_comm);
    setTabOrder(port_from->ref_comm, nvoy);
    setTabOrder(nvoy, ndaily);
    setTabOrder(ndaily, acc_date);
    setTabOrder(acc_date, acc_amo);
    setTabOrder(acc_amo, acc_roe);
    setTabOrder(acc_roe, acc_amodm);
    setTabOrder(acc_amodm, rem);
    setTabOrder(rem, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);
}

void EdCrewl::load_record(const std::string& kod_crls) {
    const salary::Currencies cur = currencies();
    const bool editing = what_do == QStringLiteral("EDIT");
    salary::RecordCopy copy = salary::record_copy("CREWLS", "kod_crls", kod_crls, year_, editing);
    m = std::move(copy.memory);
    if (copy.found) m.set("rem", Value::Text(copy.rem));
    if (editing) {
        if (util::blank(m.find("acc_cur") ? m.find("acc_cur")->text() : std::string())) {
            m.set("acc_cur", Value::Text(salary::list_currency(own_chrs_, cur)));
        }
        const bool accepted = m.find("acc_date") && !m.find("acc_date")->date().empty();
        acc_amo->setEnabled(accepted);
        acc_date->setEnabled(!accepted);
    } else {
        m.set("vessel", Value::Text(util::padded(vessel_, 20)));
        m.set("own_chrs", Value::Text(std::string(1, own_chrs_)));
        m.set("acc_cur", Value::Text(salary::list_currency(own_chrs_, cur)));
        if (own_chrs_ != salary::kNationalList) m.set("acc_roe", Value::Number(Decimal(1)));
        m.set("type_list", Value::Number(Decimal(salary::kCalendarList)));
        m.set("nvoy", Value::Number(Decimal(0)));
        m.set("ndaily", Value::Number(Decimal(0)));
        m.set("rem", Value::Text(""));
        m.set("date_ls", Value::OfDate(util::today()));
        propose();
        acc_amo->setEnabled(false);
    }
    const bool national = own_chrs_ == salary::kNationalList;
    acc_roe->setEnabled(national);
    acc_amodm->setEnabled(national);
    nyear->setValue(std::max(1999, whole(number("nYear"), 0)));
    set_number("acc_roe", acc_roe, number("acc_roe"), -1);
}

void EdCrewl::propose() {
    const xbase::Date today = util::today();
    const salary::YearMonth next =
        salary::propose_next_month(vessel_, own_chrs_, year_, {today.year(), today.month()});
    m.set("nYear", Value::Number(Decimal(next.year)));
    m.set("nmonth", Value::Number(Decimal(next.month)));
    const salary::Period p = salary::calc_period(next.year, next.month);
    m.set("dat_from", Value::OfDate(p.from));
    m.set("dat_till", Value::OfDate(p.till));
}

int EdCrewl::type_list() const {
    const int t = whole(number("type_list"), 1);
    return t == salary::kPeriodList ? salary::kPeriodList : salary::kCalendarList;
}

std::optional<Decimal> EdCrewl::number(const char* field) const {
    const Value* v = m.find(field);
    return v ? v->number() : std::nullopt;
}

void EdCrewl::set_number(const char* field, QLineEdit* b, const std::optional<Decimal>& value,
                         int decimals) {
    const std::optional<Decimal> shown_value = value && value->is_zero() ? std::nullopt : value;
    if (decimals >= 0) {
        b->setText(
            amount_text(field == std::string("amount") ? value.value_or(Decimal()) : shown_value));
    } else {
        b->setText(shown_value ? QString::fromStdString(shown_value->to_string()) : QString());
    }
    if (field != std::string("amount")) m.set(field, Value::Number(value));
}

void EdCrewl::apply_type_list() {
    const bool calendar = type_list() == salary::kCalendarList;
    const bool was = filling_;
    filling_ = true;
    opCalendar->setChecked(calendar);
    opPeriod->setChecked(!calendar);
    nyear->setEnabled(calendar);
    nmonth->setEnabled(calendar);
    dat_from->setEnabled(!calendar);
    dat_till->setEnabled(!calendar);
    if (!calendar) {
        m.set("nYear", Value::Number(Decimal(0)));
        m.set("nmonth", Value::Number(Decimal(0)));
        nyear->setMinimum(0);
        nyear->setSpecialValueText(QStringLiteral("0"));
        nyear->setValue(0);
        nmonth->setCurrentIndex(-1);
    }
    filling_ = was;
}

void EdCrewl::calc_period() {
    const int y = whole(number("nYear"), 0);
    const int mo = whole(number("nmonth"), 0);
    const salary::Period p = salary::calc_period(y, mo);
    m.set("dat_from", Value::OfDate(p.from));
    m.set("dat_till", Value::OfDate(p.till));
    dat_from->setText(p.from.empty() ? QString() : QString::fromStdString(p.from.to_dmy()));
    dat_till->setText(p.till.empty() ? QString() : QString::fromStdString(p.till.to_dmy()));
    binder().store(dat_from);
    binder().store(dat_till);
}

void EdCrewl::calc_amo() {
    salary::Acceptance a;
    a.amount = parse_amount(acc_amo->text());
    a.roe = parse_amount(acc_roe->text());
    a.amount_base = parse_amount(acc_amodm->text());
    a = salary::calc_amo(a, acc_amodm->isEnabled());
    set_number("acc_roe", acc_roe, a.roe, -1);
    set_number("acc_amodm", acc_amodm, a.amount_base, 2);
    m.set("acc_amo", Value::Number(a.amount));
    waschanged = true;
    refresh_ok();
}

void EdCrewl::leave_acc_date() {
    binder().store(acc_date);
    const Value* v = m.find("acc_date");
    const xbase::Date d = v ? v->date() : xbase::Date{};
    if (!d.empty()) {
        if (salary::ledger_exists(d.year())) {
            acc_amo->setEnabled(true);
        } else {
            no_ledger(d.year());
        }
    }
    refresh_ok();
}

bool EdCrewl::check_save() {
    const Value* v = m.find("acc_date");
    const xbase::Date d = v ? v->date() : xbase::Date{};
    const bool ok = salary::may_save(d);
    app::mark_box(acc_date,
                  ok ? QString() : QString::fromStdString(salary::no_ledger_message(d.year())));
    return ok && binder().all_readable();
}

xbase::Status EdCrewl::addreplace() {
    XB_RETURN_IF_ERROR(app::EditForm::addreplace());  // mP_kod: the list's code
    const std::string kod_crls = mP_kod;
    app::EditStore& store = app::edit_store();
    XB_RETURN_IF_ERROR(store.put("CREWLS", "rem", app::stored(rem->value())));
    const Value* date = m.find("acc_date");
    if (!date || date->date().empty()) return {};
    salary::ListAcceptance a;
    a.kod_crls = kod_crls;
    a.vessel = util::padded(vessel_, 20);
    a.own_chrs = own_chrs_;
    a.notes = app::stored(rem->value());
    a.acc_cur = m.find("acc_cur") ? m.find("acc_cur")->text() : std::string();
    a.acc_date = date->date();
    a.acc_amo = number("acc_amo").value_or(Decimal());
    a.acc_amodm = number("acc_amodm").value_or(Decimal());
    a.acc_roe = number("acc_roe").value_or(Decimal());
    // The entry first, found by the list when it was posted before: the header then names it.
    // A posting that fails leaves the header as it was, so the list is never accepted without
    // its entry.
    const xbase::Result<std::string> p_kod = salary::post_acceptance(a);
    if (!p_kod) return p_kod.status();
    XB_RETURN_IF_ERROR(store.put("CREWLS", "acc_pkod", *p_kod));
    m.set("acc_pkod", Value::Text(*p_kod));
    if (app::Velmo* velmo = app::oVelmo()) emit velmo->payments_changed();
    return {};
}

void EdCrewl::reject() {
    reject_asking("Do You Want To Save Changes ?", util::Buttons::kYesNoCancel,
                  [this] { ok_step(); });
}

}  // namespace salary_screens
