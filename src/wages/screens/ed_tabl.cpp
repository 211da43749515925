/*
 * Runs the rank editor's dialog and keeps its controls in step with the RankEdit held in edit. The
 * constructor loads edit first, then builds the controls from it, fills the list and only then
 * connects the signals. A typed rate goes into edit when its box is left, while the quantity
 * follows at each change. For the save, check_save, confirm_save and save_entry each return
 * whether it may go on, and the rules themselves stay in wages/rank_editor.
 */
#include "wages/screens/ed_tabl.h"

#include "app/shared/amount_box.h"

#include "app/shared/fields.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "app/shared/ref_call.h"
#include "app/shared/text.h"
#include "util/interaction.h"
#include "util/text.h"

namespace wages_screens {
namespace {

QLineEdit* read_only_box(QWidget* parent, int chars) {
    auto* box = new QLineEdit(parent);
    app::make_read_only(box);
    // Two characters more than the text needs leave room for the frame and margins.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * (chars + 2));
    return box;
}

}  // namespace

EdTabl::EdTabl(wages::EditMode mode, const std::string& kod_t, const std::string& position,
               const std::string& kod_f, const QString& wage_currency,
               const wages::WageSettings& settings, records::Language names, QWidget* parent)
    : app::EditForm(parent), settings_(settings), names_(names) {
    setObjectName(QStringLiteral("ed_tabl"));
    what_do = mode == wages::EditMode::kEdit ? QStringLiteral("EDIT") : QStringLiteral("ADD");
    ali = "TABLIST";
    ali_bas = "TABLIST";
    // Must come before the build functions, which bind the rank box to edit.position and read
    // edit.quan and edit.rows.
    edit =
        wages::open_rank_editor(mode, kod_t, position, kod_f, app::stored(wage_currency), settings);
    setWindowTitle(QString::fromStdString(edit.caption()));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(build_rank());
    layout->addLayout(build_items(), 1);
    layout->addLayout(build_row());
    layout->addWidget(yes_no1);
    // Needs the controls of all three build functions, so it follows them.
    set_tab_order();

    fill_rows();
    connect_controls();
    // The signals are connected by now, so selecting the first row already calls show_row; the
    // call below also covers an empty list, where no row gets selected.
    if (!edit.rows.empty()) items->setCurrentIndex(model->index(0, kEdName));
    show_row();
    if (parent) {
        // Next to the Wages screen.
        move(parent->mapToGlobal(QPoint(50, 30)));
    }
    (edit.rank_locked ? static_cast<QWidget*>(quantity) : rank->ref_name)->setFocus();
}

QLayout* EdTabl::build_rank() {
    rank = new app::RefCall(QStringLiteral("V_NPOSIT"), this);
    rank->setObjectName(QStringLiteral("rank"));
    // The box works on edit.position itself; no other code here copies the chosen rank into edit.
    rank->var_code = app::bind_variable(edit.position);
    rank->isinedform = true;
    rank->host = this;
    rank->isuppername = false;  // position names are looked up in the case they are stored in
    rank->ref_name->setMinimumWidth(rank->fontMetrics().averageCharWidth() * 32);
    rank->initname();

    quantity = new QSpinBox(this);
    quantity->setObjectName(QStringLiteral("quantity"));
    // The range is set before the value, because a spin box starts with 0 to 99 and would cut a
    // quantity of 150 down to 99.
    quantity->setRange(0, wages::kMaxQuantity);
    quantity->setValue(edit.quan);
    quantity->setAlignment(Qt::AlignRight);
    quantity->setMaximumWidth(quantity->fontMetrics().averageCharWidth() * 10);

    auto* head = new QFormLayout;
    auto* rank_label = new QLabel(tr("&RANK"), this);
    rank_label->setBuddy(rank->ref_name);
    head->addRow(rank_label, rank);
    auto* quan_label = new QLabel(tr("&Quantity"), this);
    quan_label->setBuddy(quantity);
    head->addRow(quan_label, quantity);
    return head;
}

QLayout* EdTabl::build_items() {
    // The columns stand in the order of the kEd constants that row_cell switches on. The first two
    // have no title because they are hidden below.
    model = new app::ListModel({{QString()},
                                {QString()},
                                {tr("Item")},
                                {tr("Rate"), app::kAlignNumber},
                                {tr("Cur")},
                                {tr("Side")},
                                {tr("Kind")}},
                               this);
    // Cells are made from edit.rows through row_cell, so after a rate changes a reload of the
    // model is enough.
    model->show_rows<wages::EditorRow>(
        edit.rows, [this](const wages::EditorRow& r, int column) { return row_cell(r, column); });
    items = new QTableView(this);
    items->setObjectName(QStringLiteral("items"));
    items->setModel(model);
    items->setColumnHidden(kEdNumb, true);
    items->setColumnHidden(kEdLine, true);
    app::make_row_list(items);
    items->setAlternatingRowColors(true);
    const int ch = items->fontMetrics().averageCharWidth();
    items->setColumnWidth(kEdName, ch * 22);
    items->setColumnWidth(kEdRate, ch * 14);
    items->setColumnWidth(kEdCur, ch * 6);
    items->setColumnWidth(kEdSide, ch * 6);
    items->horizontalHeader()->setStretchLastSection(true);
    items->setMinimumWidth(ch * 70);
    auto* box = new QVBoxLayout;
    box->addWidget(items);
    return box;
}

QLayout* EdTabl::build_row() {
    item_name = read_only_box(this, 20);
    currency = read_only_box(this, 3);
    side = read_only_box(this, 4);
    rate_text = read_only_box(this, 11);
    rate = new QLineEdit(this);
    rate->setObjectName(QStringLiteral("rate"));
    // Allows up to 999999999.99, the same limit that can_save checks.
    app::make_amount_box(rate, {.whole = 9, .decimals = 2});
    rate->setMinimumWidth(rate->fontMetrics().averageCharWidth() * 16);
    auto* row = new QGridLayout;
    row->addWidget(item_name, 0, 0);
    row->addWidget(currency, 0, 1);
    row->addWidget(side, 0, 2);
    row->addWidget(rate_text, 0, 3);
    // The shortcut letter is A, since R already belongs to the rank and Q to the quantity.
    auto* rate_label = new QLabel(tr("R&ate"), this);
    rate_label->setBuddy(rate);
    row->addWidget(rate_label, 1, 2, Qt::AlignRight);
    row->addWidget(rate, 1, 3);
    return row;
}

// Each call starts from the control that ended the one before, which makes a single chain from the
// rank to Cancel.
void EdTabl::set_tab_order() {
    setTabOrder(rank->ref_name, rank->ref_comm);
    setTabOrder(rank->ref_comm, quantity);
    setTabOrder(quantity, items);
    setTabOrder(items, rate);
    setTabOrder(rate, yes_no1->cmdOK);
    setTabOrder(yes_no1->cmdOK, yes_no1->cmdCan);
}

void EdTabl::connect_controls() {
    // The view gets its selection model for these rows in setModel, so this connection has to
    // follow build_items; another setModel would leave it on the old selection model.
    connect(items->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { show_row(); });
    connect(rate, &QLineEdit::editingFinished, this, [this] { take_rate(); });
    // textEdited is sent for typing only, not for setText, so show_row can fill the box without
    // marking the form as changed.
    connect(rate, &QLineEdit::textEdited, this, [this] {
        waschanged = true;
        refresh_ok();
    });
    // valueChanged is also sent when code sets the value; build_rank does that before this
    // connection exists, so opening the editor does not count as a change.
    connect(quantity, &QSpinBox::valueChanged, this, [this](int value) {
        edit.quan = value;
        waschanged = true;
        refresh_ok();
    });
}

std::optional<xbase::Decimal> EdTabl::typed_rate() const {
    // A box that is empty or not made yet counts as a rate of 0; nullopt is left for text that is
    // no valid amount.
    if (!rate || rate->text().trimmed().isEmpty()) return xbase::Decimal{};
    return app::typed_amount(rate->text());
}

QString EdTabl::row_cell(const wages::EditorRow& r, int column) const {
    switch (column) {
        case kEdNumb:
            return QString::number(r.numb).rightJustified(3);
        case kEdLine:
            return app::code(r.kod_line);
        case kEdName:
            // The name is chosen by the language given to the constructor, falling back on
            // whatever name_in decides.
            return app::shown(records::name_in(names_, r.name, r.name_r));
        case kEdRate:
            return QString::fromStdString(r.rate_field());
        case kEdCur:
            return app::shown(r.currency);
        case kEdSide:
            return QString::fromStdString(r.side);
        default:
            return QString::fromStdString(r.rate_text);
    }
}

void EdTabl::fill_rows() {
    // The row is noted before the reload, which may drop the selection, and is selected again
    // afterwards if it still exists.
    const int at = current_row();
    model->reload();
    if (at >= 0 && at < model->rowCount()) items->setCurrentIndex(model->index(at, kEdName));
}

int EdTabl::current_row() const {
    return items->currentIndex().isValid() ? items->currentIndex().row() : -1;
}

void EdTabl::show_row() {
    const int at = current_row();
    // Passing true for the rate box is harmless here, because only save_enabled depends on it and
    // this method does not use that.
    const wages::RankEditView v = wages::view_of(edit, at, true);
    const bool any = at >= 0 && at < int(edit.rows.size());
    // Taken from row_cell and not from v.item_name, which holds only name_typ and ignores the
    // chosen language.
    item_name->setText(any ? row_cell(edit.rows[size_t(at)], kEdName) : QString());
    currency->setText(app::shown(v.currency));
    side->setText(app::shown(v.side));
    rate_text->setText(app::shown(v.rate_text));
    rate->setText(app::shown(v.rate));
    rate->setEnabled(v.rate_enabled);
    rank->setEnabled(v.rank_enabled);
}

void EdTabl::take_rate() {
    const int at = current_row();
    const std::optional<xbase::Decimal> value = typed_rate();
    // Leaving the box with invalid text, with no row selected or with the same rate in cents ends
    // here, so the form is not marked as changed.
    if (!value || !wages::take_rate(edit, at, *value)) return;
    waschanged = true;
    fill_rows();
    // Shows the rate as it was stored, so 2.5 typed becomes 2.50.
    rate->setText(app::shown(wages::view_of(edit, at, true).rate));
    refresh_ok();
}

bool EdTabl::check_save() {
    // The box's text is checked as well as the stored rates, since an invalid entry never reaches
    // edit and can_save alone would not notice it.
    const wages::RankEditView v = wages::view_of(edit, current_row(), typed_rate().has_value());
    if (rank) app::mark_box(rank->ref_name, app::shown(v.rank_mark));
    return v.save_enabled;
}

bool EdTabl::confirm_save() {
    take_rate();  // the rate typed into the box, when OK came before it was left
    // Only adding a rank that already has lines needs the question; in "EDIT" rewriting them is
    // the purpose.
    if (edit.mode != wages::EditMode::kAdd || !wages::rank_in_table(edit.kod_t, edit.position))
        return true;
    const std::string name = app::stored(rank->ref_name->text());
    return util::interaction().ask(app::shown(wages::rank_exists_question(name)).toStdString(),
                                   util::Buttons::kYesNo, util::Icon::kQuestion,
                                   util::Answer::kNo) == util::Answer::kYes;
}

bool EdTabl::save_entry() {
    const xbase::Result<std::string> saved = wages::save_rank(edit, settings_);
    // The message is shown and the entry stays in edit, so the user can try again.
    if (!saved.ok()) {
        util::interaction().ask(saved.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    // save_rank returns the rank code padded to its full length, and it is kept in that form.
    mP_kod = *saved;
    return true;
}

bool EdTabl::save() {
    return ok_step();
}

}  // namespace wages_screens
