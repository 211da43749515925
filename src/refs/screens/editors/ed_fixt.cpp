#include "refs/screens/editors/ed_fixt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>

#include "app/screens/velmo.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "storage/record_codes.h"
#include "storage/table_handle.h"
#include "util/codepage.h"

namespace refs {
namespace {

const QString kMark = QStringLiteral("X");

std::string trimmed(std::string bytes) {
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return bytes;
}

QString text_of(const std::string& bytes) {
    return QString::fromStdString(util::windows1251().to_utf8(trimmed(bytes)));
}

// Codes are raw bytes: kept in the list as Latin-1 so that every byte comes back unchanged.
QString code_text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string code_bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

std::string field_text(xbase::Table& table, const char* field) {
    auto value = table.get(field);
    return value.ok() ? value->text() : std::string{};
}

bool field_mark(xbase::Table& table, const char* field) {
    auto value = table.get(field);
    return value.ok() && value->logical().value_or(false);
}

std::string setting(const char* name) {
    app::Velmo* velmo = app::oVelmo();
    return velmo ? velmo->state().vars.text(name) : std::string{};
}

void set_mark(QTreeWidgetItem* row, int column, bool on) {
    row->setText(column, on ? kMark : "");
}

bool has_mark(const QTreeWidgetItem* row, int column) {
    return !row->text(column).isEmpty();
}

}  // namespace

ChartererCall::ChartererCall(std::function<void()> after_store, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NFIRM"), parent), after_store_(std::move(after_store)) {}

bool ChartererCall::storclas(const QString& what_do) {
    const bool passed = app::RefCall::storclas(what_do);
    if (after_store_) after_store_();
    return passed;
}

EdFixt::EdFixt(ViewKls& viewer) : EditorForm(viewer) {
    add_period_fields();
    add_item_list();
    load_item_types();
    fit_to_fields(this, viewer.config.nam_bd);
    base_cur->setMaximumWidth(wagecur->maximumWidth());
    fit_item_list();
}

void EdFixt::fit_item_list() {
    // Every item type in sight without scrolling, up to eight of them; more scroll.
    const int rows = std::clamp(items->topLevelItemCount(), 3, 8);
    int row_height = items->topLevelItemCount() > 0 ? items->sizeHintForRow(0) : 0;
    if (row_height <= 0) row_height = items->fontMetrics().lineSpacing() + 2;
    items->setMinimumHeight(items->header()->sizeHint().height() + rows * row_height +
                            2 * items->frameWidth());
}

// A lookup field of the editor, bound to `field` of the memory record.
template <typename Lookup>
static void bind_lookup(Lookup* lookup, const char* name, const char* field, ViewKls& viewer) {
    lookup->setObjectName(QString::fromLatin1(name));
    lookup->isinedform = true;
    lookup->var_code = app::bind_memory(viewer.m, field);
    lookup->host = &viewer;
}

void EdFixt::add_period_fields() {
    vessel = new app::RefCall(QStringLiteral("V_NSHIP"), this);
    bind_lookup(vessel, "vessel", "vessel", viewer_);
    vessel->len_code = 20;
    vessel->iscode_name = true;
    vessel->setEnabled(false);  // the vessel cannot be changed here
    add_row(QStringLiteral("M/V"), vessel);
    date_f = add_box(QStringLiteral("Date"), "date_f", "date_f");
    Text1 = date_f;

    sowner = new app::RefCall(QStringLiteral("V_NFIRM"), this);
    bind_lookup(sowner, "sowner", "sowner", viewer_);
    sowner->setEnabled(false);
    add_row(QStringLiteral("Ship's OWNER"), sowner);
    bowner = new ChartererCall([this] { charterer_changed(); }, this);
    bind_lookup(bowner, "bowner", "bowner", viewer_);
    add_row(QStringLiteral("Charterer"), bowner);

    wagecur = add_box(QStringLiteral("Nationality CUR"), "wagecur", "wagecur");
    wagecur->setEnabled(false);
    base_cur = new QLineEdit(QString::fromStdString(trimmed(setting("SPR_cur"))), this);
    base_cur->setObjectName(QStringLiteral("base_cur"));
    base_cur->setEnabled(false);
    add_row(QStringLiteral("Base CUR"), base_cur);
    note = new app::Edt(this);
    note->setObjectName(QStringLiteral("note"));
    note->setMaximumHeight(note->fontMetrics().lineSpacing() * 5);
    add_row(QStringLiteral("Note"), note);
}

void EdFixt::add_item_list() {
    items = new QTreeWidget(this);
    items->setObjectName(QStringLiteral("items"));
    items->setRootIsDecorated(false);
    items->setColumnCount(6);
    items->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Line"),
                            QStringLiteral("Salary Items"), base_cur->text(),
                            QStringLiteral("OwnExp"), QStringLiteral("Include")});
    items->setColumnHidden(kItemCode, true);
    items->setColumnHidden(kItemLine, true);
    // The name takes the room the three narrow mark columns leave.
    items->header()->setStretchLastSection(false);
    items->header()->setSectionResizeMode(kItemName, QHeaderView::Stretch);
    for (int column : {kItemBase, kItemOwn, kItemInc}) {
        items->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    add_row(QStringLiteral("Salary Items"), items);

    auto* marks = new QWidget(this);
    auto* marks_row = new QHBoxLayout(marks);
    marks_row->setContentsMargins(0, 0, 0, 0);
    base_box = new QCheckBox(base_cur->text(), marks);
    own_box = new QCheckBox(QStringLiteral("OwnExp"), marks);
    inc_box = new QCheckBox(QStringLiteral("Include"), marks);
    for (QCheckBox* box : {base_box, own_box, inc_box}) marks_row->addWidget(box);
    marks_row->addStretch();
    add_row(QString(), marks);

    connect(items, &QTreeWidget::currentItemChanged, this, [this] { show_marks(); });
    connect(base_box, &QCheckBox::clicked, this, &EdFixt::base_clicked);
    connect(own_box, &QCheckBox::clicked, this, &EdFixt::own_clicked);
    connect(inc_box, &QCheckBox::clicked, this, &EdFixt::inc_clicked);
}

void EdFixt::load_item_types() {
    storage::TableHandle types("SALTYP");
    if (!types || !types->set_order("name_typ").ok()) return;
    for (auto s = types->go_top(); s.ok() && !types->eof(); s = types->skip(1)) {
        auto* row = new QTreeWidgetItem(items);
        row->setText(kItemCode, code_text(field_text(*types.table(), "kod_typ")));
        row->setText(kItemName, text_of(field_text(*types.table(), "name_typ")));
    }
}

QString EdFixt::national_currency() const {
    return QString::fromStdString(util::windows1251().to_utf8(setting("SPR_rub")));
}

void EdFixt::refresh_edit(const QString& what_do) {
    viewer_.m.set("wagecur", xbase::Value::Text(setting("SPR_rub")));
    if (what_do == QLatin1String("ADD")) {
        note->setValue(QString());
        if (app::Velmo* velmo = app::oVelmo()) {
            viewer_.m.set(
                "vessel",
                xbase::Value::Text(util::windows1251().from_utf8(velmo->mVessel.toStdString())));
            viewer_.m.set("sowner", xbase::Value::Text(velmo->mOwn));
        }
        propose_items();
        own_box->setEnabled(false);
    } else {
        std::string kod_f;
        if (xbase::Table* table = viewer_.table()) {
            if (!viewer_.cur_nrec.empty())
                storage::go_to_position(viewer_.alias(), viewer_.cur_nrec);
            note->setValue(text_of(field_text(*table, "rem")));
        }
        if (const xbase::Value* code = viewer_.m.find("kod_f")) kod_f = code->text();
        load_agreement_items(kod_f);
        own_box->setEnabled(has_charterer());
    }
    binder_->load();
    vessel->initname();
    sowner->initname();
    bowner->initname();
    items->setCurrentItem(items->topLevelItem(0));
    show_marks();
}

void EdFixt::load_agreement_items(const std::string& kod_f) {
    storage::TableHandle lines("TABTYP");
    const bool ordered = lines && lines->set_order("kod_f").ok();
    for (int i = 0; i < items->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = items->topLevelItem(i);
        const std::string kod_typ = code_bytes(row->text(kItemCode));
        bool found = false;
        if (ordered) {
            auto sought = lines->seek(xbase::ExprValue::Char(kod_f + kod_typ));
            found = sought.ok() && *sought && field_text(*lines.table(), "kod_f") == kod_f &&
                    field_text(*lines.table(), "kod_typ") == kod_typ;
        }
        row->setText(kItemLine, found ? code_text(field_text(*lines.table(), "kod_line")) : "");
        set_mark(row, kItemBase, found && field_mark(*lines.table(), "isusd"));
        set_mark(row, kItemOwn, found && field_mark(*lines.table(), "isown"));
        set_mark(row, kItemInc, found && field_mark(*lines.table(), "isinc"));
    }
}

void EdFixt::propose_items() {
    for (int i = 0; i < items->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = items->topLevelItem(i);
        row->setText(kItemLine, QString());
        set_mark(row, kItemBase, i >= 2);  // the first two items in the national currency
        set_mark(row, kItemOwn, true);
        set_mark(row, kItemInc, true);
    }
}

void EdFixt::show_marks() {
    const QTreeWidgetItem* row = items->currentItem();
    base_box->setChecked(row && has_mark(row, kItemBase));
    own_box->setChecked(row && has_mark(row, kItemOwn));
    inc_box->setChecked(row && has_mark(row, kItemInc));
}

bool EdFixt::has_charterer() const {
    const xbase::Value* code = viewer_.m.find("bowner");
    return code && !trimmed(code->text()).empty();
}

void EdFixt::base_clicked(bool checked) {
    QTreeWidgetItem* row = items->currentItem();
    if (!row) return;
    set_mark(row, kItemBase, checked);
    if (!checked) {  // an item paid in the national currency is always the owner's expense
        set_mark(row, kItemOwn, true);
        own_box->setChecked(true);
    }
}

void EdFixt::own_clicked(bool checked) {
    QTreeWidgetItem* row = items->currentItem();
    if (!row) return;
    if (!has_mark(row, kItemBase)) {
        own_box->setChecked(true);
        return;
    }
    set_mark(row, kItemOwn, checked);
}

void EdFixt::inc_clicked(bool checked) {
    if (QTreeWidgetItem* row = items->currentItem()) set_mark(row, kItemInc, checked);
}

void EdFixt::charterer_changed() {
    const bool chartered = has_charterer();
    own_box->setEnabled(chartered);
    if (chartered) return;
    for (int i = 0; i < items->topLevelItemCount(); ++i) {
        set_mark(items->topLevelItem(i), kItemOwn, true);
    }
    show_marks();
}

bool EdFixt::check_save() {
    viewer_.waschanged = true;
    const xbase::Value* ship = viewer_.m.find("vessel");
    const xbase::Value* date = viewer_.m.find("date_f");
    return ship && !trimmed(ship->text()).empty() && date && !date->date().empty();
}

// Makes the agreement item of `row` the current, locked record of `lines`: the one its line code
// names, or a new one of the period `kod_f` with a new code. False when it cannot be had.
static bool lock_agreement_item(storage::TableHandle& lines, QTreeWidgetItem* row,
                                const std::string& kod_f) {
    const std::string kod_line = code_bytes(row->text(kItemLine));
    if (!trimmed(kod_line).empty()) {
        auto sought = lines->seek(xbase::ExprValue::Char(kod_line));
        if (sought.ok() && *sought && field_text(*lines.table(), "kod_line") == kod_line) {
            return storage::rec_lock(0, lines.alias());
        }
    }
    const uint32_t before = lines->record_count();
    storage::add_rec(0, lines.alias());
    // A cancelled append leaves the table where it was: no other record is overwritten.
    if (lines->record_count() == before) return false;
    // The code is drawn inside the new record's lock, so a cancelled append uses none.
    const std::string code = storage::new_name("TBTP");
    (void)lines->put("kod_f", xbase::Value::Text(kod_f));
    (void)lines->put("kod_line", xbase::Value::Text(code));
    (void)lines->put("kod_typ", xbase::Value::Text(code_bytes(row->text(kItemCode))));
    row->setText(kItemLine, code_text(code));
    return true;
}

void EdFixt::addreplace() {
    xbase::Table* period = viewer_.table();
    if (!period) return;
    (void)period->put(
        "rem", xbase::Value::Text(util::windows1251().from_utf8(note->value().toStdString())));
    const std::string kod_f = field_text(*period, "kod_f");
    storage::TableHandle lines("TABTYP");
    if (!lines || !lines->set_order("kod_line").ok()) return;
    for (int i = 0; i < items->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = items->topLevelItem(i);
        if (!lock_agreement_item(lines, row, kod_f)) continue;
        (void)lines->put("isusd", xbase::Value::Logical(has_mark(row, kItemBase)));
        (void)lines->put("isown", xbase::Value::Logical(has_mark(row, kItemOwn)));
        (void)lines->put("isinc", xbase::Value::Logical(has_mark(row, kItemInc)));
        storage::rec_unlock(lines.alias());
    }
}

}  // namespace refs
