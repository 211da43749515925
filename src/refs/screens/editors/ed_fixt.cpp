/*
 * Edits a charter period together with its agreement. The period's fields go through the viewer's
 * memory record, while the marks live in agreement_, which show_items paints into the list and
 * show_marks into the three check boxes. A click changes agreement_ through a rule function and
 * the widgets are then repainted from it, so agreement_ is what counts and what gets saved.
 * addreplace writes the note into the period's record and hands the agreement to its own store.
 */
#include "refs/screens/editors/ed_fixt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>

#include "app/screens/velmo.h"
#include "app/shared/fields.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "storage/opening.h"
#include "storage/record_fields.h"
#include "util/interaction.h"
#include "util/text.h"

namespace refs {
namespace {

const QString kMark = QStringLiteral("X");

QString text_of(const std::string& bytes) {
    return app::shown(util::trim_right(bytes));
}

void set_mark(QTreeWidgetItem* row, int column, bool on) {
    row->setText(column, on ? kMark : "");
}

}  // namespace

ChartererCall::ChartererCall(std::function<void()> after_store, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NFIRM"), parent), after_store_(std::move(after_store)) {}

// The callback runs whether or not the base store passed, and only after it, because has_charterer
// reads the code from the memory record.
bool ChartererCall::storclas(const QString& what_do) {
    const bool passed = app::RefCall::storclas(what_do);
    if (after_store_) after_store_();
    return passed;
}

// The order matters: add_item_list takes its captions from base_cur, which add_period_fields
// creates, and fit_item_list counts the rows that show_items makes from the item types.
EdFixt::EdFixt(ViewKls& viewer) : EditorForm(viewer) {
    add_period_fields();
    add_item_list();
    StorageAgreementStore store;
    agreement_.items = store.item_types();
    show_items();
    fit_to_fields(this, viewer.config.nam_bd);
    // Copies the limit wagecur has after fit_to_fields, so the two currency boxes get the same
    // maximum width.
    base_cur->setMaximumWidth(wagecur->maximumWidth());
    fit_item_list();
}

void EdFixt::fit_item_list() {
    // Every item type in sight without scrolling, up to eight of them; more scroll.
    const int rows = std::clamp(items->topLevelItemCount(), 3, 8);
    int row_height = items->topLevelItemCount() > 0 ? items->sizeHintForRow(0) : 0;
    // sizeHintForRow can give no usable height, and an empty list has no row to ask; one text line
    // plus two pixels then stands in.
    if (row_height <= 0) row_height = items->fontMetrics().lineSpacing() + 2;
    // The header, the rows and the upper and lower frame edges add up to the minimum height. With
    // 12 item types there is room for 8 rows, with 5 for 5, and with none for 3.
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
    // Shown but not editable; for a new period refresh_edit takes the owner from the current
    // vessel.
    sowner->setEnabled(false);
    add_row(QStringLiteral("Ship's OWNER"), sowner);
    bowner = new ChartererCall([this] { charterer_changed(); }, this);
    bind_lookup(bowner, "bowner", "bowner", viewer_);
    add_row(QStringLiteral("Charterer"), bowner);

    wagecur = add_box(QStringLiteral("Nationality CUR"), "wagecur", "wagecur");
    wagecur->setEnabled(false);
    base_cur = new QLineEdit(QString::fromStdString(app::setting("SPR_cur")), this);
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
    // The boxes are connected by clicked, which setChecked does not emit, so show_marks can set
    // them without running the rules again. With toggled, merely selecting another row could
    // change the agreement.
    connect(base_box, &QCheckBox::clicked, this, &EdFixt::base_clicked);
    connect(own_box, &QCheckBox::clicked, this, &EdFixt::own_clicked);
    connect(inc_box, &QCheckBox::clicked, this, &EdFixt::inc_clicked);
}

void EdFixt::show_items() {
    // Rows are rebuilt only when their number differs. Clearing the list at each repaint would
    // lose the selected row, and the click handlers need it to know which item to change next.
    if (items->topLevelItemCount() != static_cast<int>(agreement_.items.size())) {
        items->clear();
        for (size_t i = 0; i < agreement_.items.size(); ++i) new QTreeWidgetItem(items);
    }
    for (size_t i = 0; i < agreement_.items.size(); ++i) {
        const AgreementItem& item = agreement_.items[i];
        QTreeWidgetItem* row = items->topLevelItem(static_cast<int>(i));
        row->setData(kItemCode, Qt::UserRole, app::code(item.kod_typ));
        row->setData(kItemLine, Qt::UserRole, app::code(item.kod_line));
        row->setText(kItemName, text_of(item.name));
        set_mark(row, kItemBase, item.base);
        set_mark(row, kItemOwn, item.own);
        set_mark(row, kItemInc, item.inc);
    }
}

// Row i of the list shows agreement_.items[i], so the row's position serves as the index of the
// item; the rows must therefore not be sorted or moved apart from the agreement. With no current
// row indexOfTopLevelItem gives -1, which becomes nullopt.
std::optional<size_t> EdFixt::current_index() const {
    const int index = items->indexOfTopLevelItem(items->currentItem());
    if (index < 0) return std::nullopt;
    return static_cast<size_t>(index);
}

QString EdFixt::national_currency() const {
    return app::shown(app::setting("SPR_rub"));
}

void EdFixt::refresh_edit(const QString& what_do) {
    // Done for EDIT as well as ADD, so the box shows the present setting rather than the currency
    // the record held. It has to precede binder_->load(), which fills the boxes from the memory
    // record.
    viewer_.m.set("wagecur", xbase::Value::Text(app::setting("SPR_rub")));
    if (what_do == QLatin1String("ADD")) {
        note->setValue(QString());
        // Without a current vessel both fields stay as the viewer filled them, and check_save
        // refuses the entry while the vessel is blank.
        if (app::Velmo* velmo = app::oVelmo()) {
            viewer_.m.set("vessel", xbase::Value::Text(app::stored(velmo->mVessel)));
            viewer_.m.set("sowner", xbase::Value::Text(velmo->mOwn));
        }
        agreement_.chartered = false;
        propose_items(agreement_);
    } else {
        std::string kod_f;
        if (xbase::Table* table = viewer_.table()) {
            // The note is read from the table and not from the memory record, so the table must
            // first stand on the viewer's record. An empty cur_nrec leaves the table where it is.
            if (!viewer_.cur_nrec.empty())
                storage::go_to_position(viewer_.alias(), viewer_.cur_nrec);
            note->setValue(text_of(storage::field_text(*table, "rem")));
        }
        if (const xbase::Value* code = viewer_.m.find("kod_f")) kod_f = code->text();
        StorageAgreementStore store;
        agreement_ = load_agreement(store, kod_f, has_charterer());
    }
    // For ADD chartered is false at this point, so OwnExp stays disabled until storing a charterer
    // runs charterer_changed.
    own_box->setEnabled(agreement_.chartered);
    show_items();
    binder_->load();
    vessel->initname();
    sowner->initname();
    bowner->initname();
    items->setCurrentItem(items->topLevelItem(0));
    // Called directly because currentItemChanged is not emitted when the first row was already the
    // current one, though its marks may now belong to another period.
    show_marks();
}

void EdFixt::show_marks() {
    const std::optional<size_t> index = current_index();
    const AgreementItem* item = index ? &agreement_.items[*index] : nullptr;
    base_box->setChecked(item && item->base);
    own_box->setChecked(item && item->own);
    inc_box->setChecked(item && item->inc);
}

bool EdFixt::has_charterer() const {
    const xbase::Value* code = viewer_.m.find("bowner");
    return code && !util::blank(code->text());
}

void EdFixt::base_clicked(bool checked) {
    const std::optional<size_t> index = current_index();
    if (!index) return;
    // The rule decides the outcome, not the check box: both the list and the boxes are repainted
    // from agreement_, so they show the marks as the rule left them.
    set_base(agreement_, *index, checked);
    show_items();
    show_marks();
}

void EdFixt::own_clicked(bool checked) {
    const std::optional<size_t> index = current_index();
    if (!index) return;
    set_own(agreement_, *index, checked);
    show_items();
    show_marks();
}

void EdFixt::inc_clicked(bool checked) {
    const std::optional<size_t> index = current_index();
    if (!index) return;
    set_included(agreement_, *index, checked);
    show_items();
}

void EdFixt::charterer_changed() {
    // The rule goes first, since the enabling of own_box and both repaints read what it leaves in
    // agreement_.
    apply_charterer_rule(agreement_, has_charterer());
    own_box->setEnabled(agreement_.chartered);
    show_items();
    show_marks();
}

// Both tests read the memory record and not the widgets, so a typed date counts only once it has
// been stored there.
bool EdFixt::check_save() {
    viewer_.waschanged = true;
    const xbase::Value* ship = viewer_.m.find("vessel");
    const xbase::Value* date = viewer_.m.find("date_f");
    return ship && !util::blank(ship->text()) && date && !date->date().empty();
}

xbase::Status EdFixt::addreplace() {
    xbase::Table* period = viewer_.table();
    if (!period) return {};
    xbase::Status written = period->put("rem", xbase::Value::Text(app::stored(note->value())));
    const std::string kod_f = storage::field_text(*period, "kod_f");
    StorageAgreementStore store;
    const xbase::Status lines = save_agreement(store, agreement_, kod_f);
    show_items();
    // The note and the agreement lines are written independently: a failed note does not keep the
    // lines from being tried. If both fail, the note's failure is the one told.
    if (written.ok()) written = lines;
    if (!written.ok()) {
        // The period is saved; its agreement lines are written apart from it and said here.
        util::interaction().ask("The agreement could not be saved in full: " + written.message(),
                                util::Buttons::kOk, util::Icon::kStop);
    }
    // Success is returned even after a failure was told, because a failed status would make the
    // viewer treat the period itself as unsaved.
    return {};
}

}  // namespace refs
