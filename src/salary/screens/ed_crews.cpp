#include "salary/screens/ed_crews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/edit_store.h"
#include "app/shared/field_binder.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "salary/lists_view.h"
#include "salary/record_copy.h"
#include "salary/screens/screen_settings.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Decimal;
using xbase::Value;

namespace {

QLineEdit* box(QWidget* parent, const char* name, int chars, bool read_only = false) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(b->fontMetrics().averageCharWidth() * (chars + 3) + 12);
    if (read_only) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    return b;
}

std::optional<Decimal> parse_amount(const QString& text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty()) return std::nullopt;
    return Decimal::parse(t.toStdString());
}

QString amount12(const Decimal& d) {
    return QString::fromStdString(d.to_string(2)).rightJustified(12, u' ');
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The item list

int ItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(line_.items.size());
}

QVariant ItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const salary::LineItem& item = line_.items[static_cast<size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        return column == 3 || column == 6 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    const bool typed = item.has_type() || item.kod_sal.size() > 0;
    switch (column) {
        case 0:
            return app::code(item.kod_sal);
        case 1:
            return app::code(item.kod_typ);
        case 2:
            return app::shown(util::trim(item.name_typ));
        case 3:
            return amount12(item.rate);
        case 4:
            return QString::fromStdString(item.unit);
        case 5:
            return QString::fromStdString(item.mult_text);
        case 6:
            return amount12(item.amount);
        case 7:
            return typed ? QString::number(item.typ_typ) : QString();
        case 8:
            return QString::fromStdString(item.numb.to_string(0));
        case 9:
            return QString::fromStdString(item.mult.to_string(5));
        case 10:
            return QString::number(item.nds);
        case 11:
            return QString::number(item.nvoy);
        default:
            return {};
    }
}

QVariant ItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 2:
            return tr("Item");
        case 3:
            return tr("Rate");
        case 4:
            return tr("Unit");
        case 5:
            return tr("Multiplier");
        case 6:
            return tr("Amount");
        default:
            return {};
    }
}

void ItemModel::row_changed(int row) {
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ReactingRefCall::storclas(const QString& what_do) {
    const bool result = app::RefCall::storclas(what_do);
    if (after_store) after_store();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The editor

EdCrews::EdCrews(const QString& what_do_, const salary::ListHeader& list,
                 const std::string& kod_crew, QWidget* parent)
    : app::EditForm(parent), list_(list) {
    setObjectName(QStringLiteral("ed_crews"));
    what_do = what_do_;
    ali = ali_bas = "CREWLIST";
    tt_year = list.year;
    yes_no1->ali = "CREWLIST";
    yes_no1->ali_bas = "CREWLIST";
    yes_no1->ali_year = list.year;
    yes_no1->ali_tag = "KOD_CREW";
    yes_no1->ali_add = "CRLI";
    yes_no1->ali_add_fld = "kod_crew";
    yes_no1->ali_code = kod_crew;
    setWindowTitle(" << " + what_do + " >>");

    const salary::ListTerms terms = salary::terms_of(list, pricing());
    const bool editing = what_do == QStringLiteral("EDIT");
    salary::RecordCopy copy =
        salary::record_copy("CREWLIST", "kod_crew", kod_crew, list.year, editing);
    m = std::move(copy.memory);
    const std::string notes = copy.rem;
    if (editing) {
        line_.list = terms;
        line_.ds = m.find("ds") && m.find("ds")->number() ? *m.find("ds")->number() : Decimal();
        line_.ds_dis = m.find("ds_dis") && m.find("ds_dis")->number() ? *m.find("ds_dis")->number()
                                                                      : Decimal();
        line_.items = salary::load_items(kod_crew, list.year);
        line_.amount = m.find("amount") && m.find("amount")->number() ? *m.find("amount")->number()
                                                                      : Decimal();
        line_.work =
            static_cast<int>((Decimal(terms.month_days) - line_.ds_dis).truncated().to_double());
    } else {
        // A line added by hand counts the period's days as generation does, so that a period
        // list prices its items over the days served and not over a negative share.
        line_ = salary::LineEdit::new_line(terms);
        m.set("kod_crls", Value::Text(list.kod_crls));
        m.set("ds", Value::Number(line_.ds));
        m.set("ds_dis", Value::Number(Decimal(0)));
    }
    m.set("rem", Value::Text(notes));
    build();
    filling_ = true;
    rem->setValue(app::shown(notes));
    filling_ = false;
    sync_memory();
    load_bindings();
    kod_man->initname();
    position->initname();
    show_names();
    ds->setText(QString::fromStdString(line_.ds.to_string(0)));
    ds_dis->setText(QString::fromStdString(line_.ds_dis.to_string(0)));
    work->setText(QString::number(line_.work));
    amount->setText(amount12(line_.amount).trimmed());
    ndaily->setText(QString::number(terms.ndaily));
    nvoy->setText(QString::number(terms.nvoy));
    model->reset();
    select(0);
    waschanged = false;
    refresh_ok();
}

void EdCrews::build() {
    const QString currency =
        QString::fromStdString(salary::list_currency(list_.own_chrs, currencies()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);

    kod_man = new ReactingRefCall(QStringLiteral("V_NSEAM"), this);
    kod_man->setObjectName(QStringLiteral("kod_man"));
    kod_man->var_code = app::bind_memory(m, "kod_man");
    kod_man->host = this;
    kod_man->isinedform = true;
    kod_man->after_store = [this] { show_names(); };
    giv_name = box(this, "giv_name", 20, true);
    position = new ReactingRefCall(QStringLiteral("V_NPOSIT"), this);
    position->setObjectName(QStringLiteral("position"));
    position->var_code = app::bind_memory(m, "position");
    position->host = this;
    position->isinedform = true;
    position->isuppername = false;
    position->after_store = [this] {
        const Value* p = m.find("position");
        m.set("numb", Value::Text(salary::rank_number(p ? p->text() : std::string())));
    };
    auto* l_seaman = new QLabel(tr("&SEAMAN"), this);
    l_seaman->setBuddy(kod_man->ref_name);
    auto* l_rank = new QLabel(tr("&RANK"), this);
    l_rank->setBuddy(position->ref_name);
    grid->addWidget(l_seaman, 0, 0);
    grid->addWidget(kod_man, 0, 1, 1, 3);
    grid->addWidget(giv_name, 0, 4, 1, 2);
    grid->addWidget(l_rank, 1, 0);
    grid->addWidget(position, 1, 1, 1, 3);

    ds = box(this, "ds", 3, true);
    ds->setAlignment(Qt::AlignRight);
    month_label =
        new QLabel(list_.type_list == salary::kCalendarList ? tr("month") : QString(), this);
    ds_dis = box(this, "ds_dis", 2);
    ds_dis->setAlignment(Qt::AlignRight);
    ds_dis->setValidator(new app::BoxRule(false, QStringLiteral("[0-9]{0,2}"), ds_dis));
    work = box(this, "work", 2, true);
    work->setAlignment(Qt::AlignRight);
    period = box(this, "period", 20);
    period->setMaxLength(20);
    auto* l_ds = new QLabel(tr("period (ds)"), this);
    auto* l_dis = new QLabel(tr("&disabled"), this);
    l_dis->setBuddy(ds_dis);
    grid->addWidget(l_ds, 2, 0);
    grid->addWidget(ds, 2, 1);
    grid->addWidget(month_label, 2, 2);
    grid->addWidget(l_dis, 2, 3);
    grid->addWidget(ds_dis, 2, 4);
    grid->addWidget(new QLabel(tr("work"), this), 3, 3);
    grid->addWidget(work, 3, 4);
    auto* l_period = new QLabel(tr("&period"), this);
    l_period->setBuddy(period);
    grid->addWidget(l_period, 3, 0);
    grid->addWidget(period, 3, 1, 1, 2);

    ndaily = box(this, "ndaily", 3, true);
    nvoy = box(this, "nvoy", 2, true);
    ndaily->setAlignment(Qt::AlignRight);
    nvoy->setAlignment(Qt::AlignRight);
    grid->addWidget(new QLabel(tr("Item Daily (ds)"), this), 4, 0);
    grid->addWidget(ndaily, 4, 1);
    grid->addWidget(new QLabel(tr("Voy Qtty"), this), 4, 3);
    grid->addWidget(nvoy, 4, 4);

    model = new ItemModel(line_, this);
    items = new QTableView(this);
    items->setObjectName(QStringLiteral("items"));
    items->setModel(model);
    app::make_row_list(items);
    items->setAlternatingRowColors(true);
    for (int c = 0; c < 12; ++c) items->setColumnHidden(c, !ItemModel::shown_column(c));
    const int ch = items->fontMetrics().averageCharWidth();
    items->setColumnWidth(2, ch * 24);
    items->setColumnWidth(3, ch * 14);
    items->setColumnWidth(4, ch * 12);
    items->setColumnWidth(5, ch * 14);
    items->horizontalHeader()->setStretchLastSection(true);
    items->setMinimumWidth(ch * 84);
    items->setMinimumHeight(items->verticalHeader()->defaultSectionSize() * 6);
    items->installEventFilter(this);
    layout->addWidget(items);
    connect(items->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { fill_detail(); });

    auto* detail = new QHBoxLayout();
    item_type = new ReactingRefCall(QStringLiteral("V_NSL"), this);
    item_type->setObjectName(QStringLiteral("item_type"));
    item_type->var_code = app::bind_variable(mkod_typ);
    item_type->host = this;
    item_type->isinedform = true;
    item_type->isuppername = false;
    item_type->after_store = [this] {
        const int row = current();
        if (row < 0 || filling_) return;
        std::optional<std::pair<salary::ItemType, std::string>> type;
        if (!util::blank(mkod_typ)) type = salary::find_item_type(mkod_typ);
        if (type) {
            line_.set_type(static_cast<size_t>(row), type->first, type->second);
        } else {
            line_.set_type(static_cast<size_t>(row), std::nullopt, {});
        }
        changed_items(row);
    };
    item_type->setMinimumWidth(item_type->fontMetrics().averageCharWidth() * 30);
    item_rate = box(this, "item_rate", 12);
    item_rate->setAlignment(Qt::AlignRight);
    item_rate->setValidator(
        new app::BoxRule(false, QStringLiteral("[0-9]{0,9}([.,][0-9]{0,2})?"), item_rate));
    item_unit = box(this, "item_unit", 11, true);
    item_amount = box(this, "item_amount", 12);
    item_amount->setAlignment(Qt::AlignRight);
    item_amount->setValidator(
        new app::BoxRule(false, QStringLiteral("-?[0-9]{0,9}([.,][0-9]{0,2})?"), item_amount));
    item_count = box(this, "item_count", 10);
    item_count->setAlignment(Qt::AlignRight);
    add_voyage = new QToolButton(this);
    add_voyage->setObjectName(QStringLiteral("add_voyage"));
    add_voyage->setText(QStringLiteral("+"));
    add_voyage->setToolTip(tr("Add New Voyage"));
    item_cur = new QLabel(currency, this);
    detail->addWidget(item_type, 3);
    detail->addWidget(item_rate);
    detail->addWidget(item_unit);
    detail->addWidget(item_count);
    detail->addWidget(item_amount);
    detail->addWidget(item_cur);
    detail->addWidget(add_voyage);
    layout->addLayout(detail);

    auto* bottom = new QGridLayout();
    amount = box(this, "amount", 12, true);
    amount->setAlignment(Qt::AlignRight);
    amount_cur = new QLabel(currency, this);
    amount_cur->setObjectName(QStringLiteral("amount_cur"));
    auto* l_rem = new QLabel(tr("&Notes"), this);
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    rem->setTabChangesFocus(true);
    rem->setMaximumHeight(rem->fontMetrics().lineSpacing() * 3 + 12);
    l_rem->setBuddy(rem);
    bottom->addWidget(l_rem, 0, 0);
    bottom->addWidget(rem, 0, 1, 2, 1);
    bottom->addWidget(amount, 0, 2);
    bottom->addWidget(amount_cur, 0, 3);
    layout->addLayout(bottom);
    layout->addWidget(yes_no1);

    binder().bind_text(period, "period");
    connect(period, &QLineEdit::textEdited, this, [this] { waschanged = true; });
    connect(rem, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) waschanged = true;
    });

    // The reactions of the boxes.
    connect(ds_dis, &QLineEdit::editingFinished, this, [this] {
        if (!ds_dis->isModified()) return;
        ds_dis->setModified(false);
        line_.set_days_not_served(parse_amount(ds_dis->text()).value_or(Decimal()));
        work->setText(QString::number(line_.work));
        waschanged = true;
        model->reset();
        select(std::max(0, current()));
        changed_items(current());
    });
    connect(item_rate, &QLineEdit::editingFinished, this, [this] {
        const int row = current();
        if (row < 0 || !item_rate->isModified()) return;
        item_rate->setModified(false);
        line_.set_rate(static_cast<size_t>(row),
                       parse_amount(item_rate->text()).value_or(Decimal()));
        waschanged = true;
        changed_items(row);
    });
    connect(item_amount, &QLineEdit::editingFinished, this, [this] {
        const int row = current();
        if (row < 0 || !item_amount->isModified()) return;
        item_amount->setModified(false);
        line_.set_amount(static_cast<size_t>(row),
                         parse_amount(item_amount->text()).value_or(Decimal()));
        waschanged = true;
        changed_items(row);
    });
    connect(item_count, &QLineEdit::editingFinished, this, [this] {
        const int row = current();
        if (row < 0 || !item_count->isEnabled()) return;
        if (item_count->isModified()) waschanged = true;
        item_count->setModified(false);
        line_.leave_count(static_cast<size_t>(row), item_count->text().trimmed().toInt());
        changed_items(row);
    });
    connect(add_voyage, &QToolButton::clicked, this, [this] {
        line_.add_item();
        model->reset();
        waschanged = true;
        select(static_cast<int>(line_.items.size()) - 1);
        item_type->ref_name->setFocus();
    });

    setTabOrder(kod_man->ref_name, kod_man->ref_comm);
    setTabOrder(kod_man->ref_comm, position->ref_name);
    setTabOrder(position->ref_name, position->ref_comm);
    setTabOrder(position->ref_comm, ds_dis);
    setTabOrder(ds_dis, period);
    setTabOrder(period, items);
    setTabOrder(items, item_type->ref_name);
    setTabOrder(item_type->ref_name, item_type->ref_comm);
    setTabOrder(item_type->ref_comm, item_rate);
    setTabOrder(item_rate, item_count);
    setTabOrder(item_count, item_amount);
    setTabOrder(item_amount, add_voyage);
    setTabOrder(add_voyage, rem);
    setTabOrder(rem, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);
}

int EdCrews::current() const {
    const QModelIndex index = items->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void EdCrews::select(int row) {
    if (row < 0 || row >= model->rowCount()) {
        items->setCurrentIndex({});
        fill_detail();
        return;
    }
    items->setCurrentIndex(model->index(row, 2));
    items->selectRow(row);
    fill_detail();
}

void EdCrews::fill_detail() {
    filling_ = true;
    const int row = current();
    if (row < 0) {
        mkod_typ.clear();
        item_type->ref_name->clear();
        item_rate->clear();
        item_unit->clear();
        item_amount->clear();
        item_count->clear();
        item_count->setEnabled(false);
        filling_ = false;
        return;
    }
    const salary::LineItem& item = line_.items[static_cast<size_t>(row)];
    mkod_typ = item.kod_typ;
    item_type->ref_name->setText(app::shown(util::trim(item.name_typ)));
    item_rate->setText(QString::fromStdString(item.rate.to_string(2)));
    item_unit->setText(QString::fromStdString(item.unit));
    item_unit->setCursorPosition(0);
    item_amount->setText(QString::fromStdString(item.amount.to_string(2)));
    switch (item.typ_typ) {
        case salary::kPerMonth:
            item_count->clear();
            item_count->setEnabled(false);
            break;
        case salary::kPerMonthFactor:
            item_count->setText(QString::fromStdString(item.mult.to_string(5)));
            item_count->setEnabled(false);
            break;
        case salary::kPerVoyage:
            item_count->setText(QString::number(item.nvoy));
            item_count->setEnabled(true);
            break;
        default:
            item_count->setText(QString::number(item.nds));
            item_count->setEnabled(true);
            break;
    }
    for (QLineEdit* b : {item_rate, item_amount, item_count}) b->setModified(false);
    filling_ = false;
}

void EdCrews::changed_items(int row) {
    model->row_changed(row);
    if (row >= 0) {
        // Type 5 counts and filled-in counts may change in every row.
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, model->columnCount() - 1));
    }
    amount->setText(amount12(line_.amount).trimmed());
    work->setText(QString::number(line_.work));
    sync_memory();
    fill_detail();
    refresh_ok();
}

void EdCrews::sync_memory() {
    m.set("ds_dis", Value::Number(line_.ds_dis));
    m.set("work", Value::Number(Decimal(line_.work)));
    m.set("amount", Value::Number(line_.amount));
    m.set("ds", Value::Number(line_.ds));
}

void EdCrews::show_names() {
    const Value* v = m.find("kod_man");
    giv_name->setText(app::shown(salary::seaman_given_name(v ? v->text() : std::string())));
}

bool EdCrews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == items && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            delete_item();
            return true;
        }
    }
    return app::EditForm::eventFilter(watched, event);
}

void EdCrews::delete_item() {
    const int row = current();
    if (row < 0) return;
    const salary::LineItem& item = line_.items[static_cast<size_t>(row)];
    util::Question q;
    q.text = "Delete " + app::shown(util::trim(item.name_typ)).toStdString() + " ?";
    q.buttons = util::Buttons::kYesNo;
    q.icon = util::Icon::kQuestion;
    q.title = util::Question{}.resolved_title() + " ** Delete **";
    if (util::interaction().ask(q) != util::Answer::kYes) return;
    line_.remove_item(static_cast<size_t>(row));
    model->reset();
    waschanged = true;
    select(std::min(row, model->rowCount() - 1));
    changed_items(current());
}

bool EdCrews::check_save() {
    const auto text = [this](const char* field) {
        const Value* v = m.find(field);
        return v ? v->text() : std::string();
    };
    const salary::LineCheck c = salary::check_line(text("kod_man"));
    app::mark_box(kod_man->ref_name, QString::fromStdString(c.seaman));
    return c.ok() && binder().all_readable();
}

xbase::Status EdCrews::addreplace() {
    XB_RETURN_IF_ERROR(app::EditForm::addreplace());  // mP_kod: the line's code
    XB_RETURN_IF_ERROR(app::edit_store().put("CREWLIST", "rem", app::stored(rem->value())));
    return salary::save_items(mP_kod, list_.year, line_.items);
}

void EdCrews::reject() {
    reject_asking("Do You Want To Save Changes ?", util::Buttons::kYesNoCancel,
                  [this] { ok_step(); });
}

}  // namespace salary_screens
