/*
 * Shows one seaman's line of a salary list with its items as a form, and keeps what is typed in
 * line_, a salary::LineEdit owned by the editor. A change to the days, a rate, an amount, a count
 * or an item type goes through a setter of line_; changed_items() then reads the table, totals and
 * detail boxes back from it, so no money is computed here. The table model reads the same line_ by
 * reference, and the detail boxes edit the highlighted row. filling_ is set while the code itself
 * fills boxes, so that handlers testing it don't take that for typing.
 */
#include "salary/screens/ed_crews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/shared/amount_box.h"
#include "app/shared/field_binder.h"
#include "app/shared/fields.h"
#include "app/shared/questions.h"
#include "app/shared/text.h"
#include "salary/lists_view.h"
#include "salary/screens/screen_settings.h"
#include "util/interaction.h"
#include "util/text.h"

namespace salary_screens {

using xbase::Decimal;
using xbase::Value;

namespace {

// The width is room for `chars` average characters plus three, and 12 pixels more: 12 characters
// give a box about 15 wide. It limits only the look; what can be typed is set by the caller with a
// validator or a maximum length.
QLineEdit* box(QWidget* parent, const char* name, int chars, bool read_only = false) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(b->fontMetrics().averageCharWidth() * (chars + 3) + 12);
    if (read_only) app::make_read_only(b);
    return b;
}

// The buddy gets the focus when the letter after "&" is pressed with Alt, so a caption with "&"
// needs one; a plain caption can go without.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// QString::fromStdString reads the bytes as UTF-8, so this is for texts the logic formats itself.
// Texts from the records, such as notes, period and names, go through app::shown instead.
QString text_of(const std::string& s) {
    return QString::fromStdString(s);
}

// Two decimals, filled with spaces on the left up to 12 characters: 1234.5 becomes five spaces and
// 1234.50. A longer number is kept whole, since rightJustified cuts only when told to.
QString amount12(const Decimal& d) {
    return QString::fromStdString(d.to_string(2)).rightJustified(12, u' ');
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The item list

int ItemModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent must get 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(line_.items.size());
}

QVariant ItemModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the live vector because line_ can lose an item a moment before
    // reset() tells the view, as in delete_item().
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const salary::LineItem& item = line_.items[static_cast<size_t>(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        // The rate and the amount stand to the right so that their decimals line up.
        return column == 3 || column == 6 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    // An item with neither a type nor a code of its own leaves column 7 blank instead of showing a
    // type number.
    const bool typed = item.has_type() || item.kod_sal.size() > 0;
    // These column numbers are used again in shown_column(), headerData(), the widths in
    // build_items() and select(), so a column can't be moved here alone.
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
    // The base class runs first, so after_store finds the new code already in the bound variable.
    // It is called whatever the result is, so a callback must not take it as proof that a store
    // succeeded.
    const bool result = app::RefCall::storclas(what_do);
    if (after_store) after_store();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The editor

EdCrews::EdCrews(const QString& what_do_, const salary::ListHeader& list,
                 const std::string& kod_crew, QWidget* parent)
    : app::EditForm(parent), currencies_(currencies()) {
    setObjectName(QStringLiteral("ed_crews"));
    what_do = what_do_;
    ali = ali_bas = "CREWLIST";
    tt_year = list.year;
    if (what_do == QString::fromLatin1(salary::kLineEditMode)) {
        auto read = salary::read_line(list, kod_crew, pricing());
        if (read.ok()) {
            line_ = std::move(*read);
            opened_ = true;
        } else {
            util::interaction().ask(read.status().message(), util::Buttons::kOk, util::Icon::kStop);
            line_ = salary::propose_line(list, pricing());
            line_.mode = salary::kLineEditMode;
        }
    } else {
        line_ = salary::propose_line(list, pricing());
        opened_ = true;
    }

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    // The build functions create the widgets; connect_boxes() and set_tab_order() use them through
    // the member pointers and so must come after them.
    build_line(grid);
    build_items(layout);
    build_detail(layout);
    build_total(layout);
    layout->addWidget(yes_no1);
    connect_boxes();
    set_tab_order();

    // Setting the notes fires textChanged just as typing does; without filling_ its handler would
    // write the shown text back and mark the form as changed. The period box listens to
    // textEdited, which comes only from the user.
    filling_ = true;
    rem->setValue(app::shown(line_.rem));
    period->setText(app::shown(line_.period));
    filling_ = false;
    kod_man->initname();
    position->initname();
    show_names();
    show_view();
    model->reset();
    select(0);
    // Cleared after all the filling, so that an editor just opened doesn't count as changed.
    waschanged = false;
    refresh_ok();
    if (parent) move(parent->mapToGlobal(QPoint(40, 60)));
}

void EdCrews::build_line(QGridLayout* grid) {
    kod_man = new ReactingRefCall(QStringLiteral("V_NSEAM"), this);
    kod_man->setObjectName(QStringLiteral("kod_man"));
    // The lookup works on line_.kod_man itself, so when after_store runs the line already has the
    // new seaman, and show_names() can read the given name for him.
    kod_man->var_code = app::bind_variable(line_.kod_man);
    kod_man->host = this;
    kod_man->isinedform = true;
    kod_man->after_store = [this] {
        show_names();
        refresh_ok();
    };
    giv_name = box(this, "giv_name", 20, true);
    position = new ReactingRefCall(QStringLiteral("V_NPOSIT"), this);
    position->setObjectName(QStringLiteral("position"));
    position->var_code = app::bind_variable(line_.position);
    position->host = this;
    position->isinedform = true;
    position->isuppername = false;
    // The binding has already changed line_.position, so the code passed is the new one. The call
    // is still needed: a plain write to the field tells the line's logic nothing.
    position->after_store = [this] { line_.set_rank(line_.position); };
    grid->addWidget(caption(this, tr("&SEAMAN"), kod_man->ref_name), 0, 0);
    grid->addWidget(kod_man, 0, 1, 1, 3);
    grid->addWidget(giv_name, 0, 4, 1, 2);
    grid->addWidget(caption(this, tr("&RANK"), position->ref_name), 1, 0);
    grid->addWidget(position, 1, 1, 1, 3);

    ds = box(this, "ds", 3, true);
    ds->setAlignment(Qt::AlignRight);
    month_label = new QLabel(this);
    month_label->setObjectName(QStringLiteral("month_label"));
    ds_dis = box(this, "ds_dis", 2);
    ds_dis->setAlignment(Qt::AlignRight);
    // At most two digits, or nothing: "7" and "31" fit, a sign or a decimal point doesn't. The box
    // may be left empty, and its handler falls back to a default Decimal when no number can be
    // read.
    ds_dis->setValidator(new app::BoxRule(false, QStringLiteral("[0-9]{0,2}"), ds_dis));
    work = box(this, "work", 2, true);
    work->setAlignment(Qt::AlignRight);
    period = box(this, "period", 20);
    period->setMaxLength(20);
    grid->addWidget(caption(this, tr("period (ds)")), 2, 0);
    grid->addWidget(ds, 2, 1);
    grid->addWidget(month_label, 2, 2);
    grid->addWidget(caption(this, tr("&disabled"), ds_dis), 2, 3);
    grid->addWidget(ds_dis, 2, 4);
    grid->addWidget(caption(this, tr("work")), 3, 3);
    grid->addWidget(work, 3, 4);
    grid->addWidget(caption(this, tr("&period"), period), 3, 0);
    grid->addWidget(period, 3, 1, 1, 2);

    ndaily = box(this, "ndaily", 3, true);
    nvoy = box(this, "nvoy", 2, true);
    ndaily->setAlignment(Qt::AlignRight);
    nvoy->setAlignment(Qt::AlignRight);
    grid->addWidget(caption(this, tr("Item Daily (ds)")), 4, 0);
    grid->addWidget(ndaily, 4, 1);
    grid->addWidget(caption(this, tr("Voy Qtty")), 4, 3);
    grid->addWidget(nvoy, 4, 4);
}

void EdCrews::build_items(QVBoxLayout* layout) {
    model = new ItemModel(line_, this);
    items = new QTableView(this);
    items->setObjectName(QStringLiteral("items"));
    items->setModel(model);
    app::make_row_list(items);
    items->setAlternatingRowColors(true);
    // A multiplier text ("*  20 ds/month") stays on one line, its column wide enough for it.
    items->setWordWrap(false);
    // Hiding works on the header's sections, which exist only once the model is set. The bound 12
    // must match columnCount(); columns 0, 1 and 7 to 11 stay in the model but out of sight.
    for (int c = 0; c < 12; ++c) items->setColumnHidden(c, !ItemModel::shown_column(c));
    const QFontMetrics metrics = items->fontMetrics();
    // Widths are measured from a sample of the widest text expected, plus 16 pixels for the cell's
    // margins, so they follow the user's font.
    const auto width_of = [&](const char* widest) {
        return metrics.horizontalAdvance(QString::fromLatin1(widest)) + 16;
    };
    items->setColumnWidth(2, metrics.averageCharWidth() * 24);
    items->setColumnWidth(3, width_of("999999999.99 "));
    items->setColumnWidth(4, width_of("/ day(m)   "));
    items->setColumnWidth(5, width_of("* 999 ds/month"));
    // The last shown column, the amount, takes whatever width is left, which is why it gets no
    // width of its own above. The minimum width below keeps room for it with the same sample
    // number as the rate.
    items->horizontalHeader()->setStretchLastSection(true);
    items->setMinimumWidth(items->columnWidth(2) + items->columnWidth(3) + items->columnWidth(4) +
                           items->columnWidth(5) + width_of("999999999.99 ") + 8);
    items->setMinimumHeight(items->verticalHeader()->defaultSectionSize() * 6);
    // Key presses go to the table while it has the focus; the filter lets eventFilter() see Del
    // before the table does.
    items->installEventFilter(this);
    layout->addWidget(items);
    // The selection model comes with setModel(), so this connection must follow it; setting
    // another model would replace the selection model and leave the detail boxes without news of
    // row changes.
    connect(items->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { fill_detail(); });
}

void EdCrews::build_detail(QVBoxLayout* layout) {
    auto* detail = new QHBoxLayout();
    item_type = new ReactingRefCall(QStringLiteral("V_NSL"), this);
    item_type->setObjectName(QStringLiteral("item_type"));
    // Bound to mkod_typ, a copy of the current row's type code, and not to the item: the row
    // changes while the lookup stays. choose_item_type() carries the chosen code over to the item.
    item_type->var_code = app::bind_variable(mkod_typ);
    item_type->host = this;
    item_type->isinedform = true;
    item_type->isuppername = false;
    item_type->after_store = [this] { choose_item_type(); };
    item_type->setMinimumWidth(item_type->fontMetrics().averageCharWidth() * 30);
    item_rate = box(this, "item_rate", 12);
    app::make_amount_box(item_rate, {.whole = 9, .decimals = 2});
    item_unit = box(this, "item_unit", 11, true);
    item_unit->setMinimumWidth(
        item_unit->fontMetrics().horizontalAdvance(QStringLiteral("/ day(m) ")) + 16);
    item_amount = box(this, "item_amount", 12);
    // Same size as the rate, but a minus is allowed: -150.00 can be entered as an amount and not
    // as a rate.
    app::make_amount_box(item_amount, {.whole = 9, .decimals = 2, .negative = true});
    item_count = box(this, "item_count", 10);
    item_count->setAlignment(Qt::AlignRight);
    item_count->setMinimumWidth(
        item_count->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")) + 16);
    // The count's mask "999": digits only, so that no text becomes a count of 0.
    item_count->setValidator(new app::BoxRule(false, QStringLiteral("[0-9]{0,3}"), item_count));
    add_voyage = new QToolButton(this);
    add_voyage->setObjectName(QStringLiteral("add_voyage"));
    add_voyage->setText(QStringLiteral("+"));
    add_voyage->setToolTip(tr("Add New Voyage"));
    item_cur = new QLabel(this);
    item_cur->setObjectName(QStringLiteral("item_cur"));
    detail->addWidget(item_type, 3);
    detail->addWidget(item_rate);
    detail->addWidget(item_unit);
    detail->addWidget(item_count);
    detail->addWidget(item_amount);
    detail->addWidget(item_cur);
    detail->addWidget(add_voyage);
    layout->addLayout(detail);
}

void EdCrews::build_total(QVBoxLayout* layout) {
    auto* bottom = new QGridLayout();
    amount = box(this, "amount", 12, true);
    amount->setAlignment(Qt::AlignRight);
    amount_cur = new QLabel(this);
    amount_cur->setObjectName(QStringLiteral("amount_cur"));
    rem = new app::Edt(this);
    rem->setObjectName(QStringLiteral("rem"));
    // Otherwise Tab would put a tab character into the notes and never reach the OK button.
    rem->setTabChangesFocus(true);
    rem->setMaximumHeight(rem->fontMetrics().lineSpacing() * 3 + 12);
    bottom->addWidget(caption(this, tr("&Notes"), rem), 0, 0);
    bottom->addWidget(rem, 0, 1, 2, 1);
    bottom->addWidget(amount, 0, 2);
    bottom->addWidget(amount_cur, 0, 3);
    layout->addLayout(bottom);
}

void EdCrews::connect_boxes() {
    connect(period, &QLineEdit::textEdited, this, [this](const QString& text) {
        line_.period = app::stored(text);
        waschanged = true;
    });
    connect(rem, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_) return;
        line_.rem = app::stored(rem->value());
        waschanged = true;
    });
    connect(ds_dis, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus just leaves the box, and again after Enter;
        // the modified flag, set by typing, lets only a new value through. It is cleared before
        // changed_items() because show_view() doesn't overwrite a box that is focused and still
        // modified.
        if (!ds_dis->isModified()) return;
        ds_dis->setModified(false);
        line_.set_days_not_served(app::typed_amount(ds_dis->text()).value_or(Decimal()));
        waschanged = true;
        changed_items();
    });
    connect(item_rate, &QLineEdit::editingFinished, this, [this] {
        // The row is looked up when editing ends. A click on another row first takes the focus
        // from this box, so the signal comes while the old row is still highlighted and the rate
        // reaches the item it was typed for.
        const std::optional<size_t> row = highlighted();
        if (!row || !item_rate->isModified()) return;
        item_rate->setModified(false);
        line_.set_rate(*row, app::typed_amount(item_rate->text()).value_or(Decimal()));
        waschanged = true;
        changed_items();
    });
    connect(item_amount, &QLineEdit::editingFinished, this, [this] {
        const std::optional<size_t> row = highlighted();
        if (!row || !item_amount->isModified()) return;
        item_amount->setModified(false);
        line_.set_amount(*row, app::typed_amount(item_amount->text()).value_or(Decimal()));
        waschanged = true;
        changed_items();
    });
    connect(item_count, &QLineEdit::editingFinished, this, [this] {
        const std::optional<size_t> row = highlighted();
        // Unlike the rate and the amount, an enabled count is handed to leave_count() even if
        // nothing was typed. Tabbing through the box thus still runs the line's logic and
        // refreshes the view, but only typing sets waschanged.
        if (!row || !item_count->isEnabled()) return;
        const std::optional<int> count = salary::typed_count(item_count->text().toStdString());
        if (!count) return;  // the mask lets no other text in
        if (item_count->isModified()) waschanged = true;
        item_count->setModified(false);
        line_.leave_count(*row, *count);
        changed_items();
    });
    connect(add_voyage, &QToolButton::clicked, this, [this] {
        line_.add_item();
        // The reset has to come before select(), as it clears the view's current row and
        // selection. The new item is expected at the end: with two items before, the size is now 3
        // and row 2 is selected.
        model->reset();
        waschanged = true;
        select(static_cast<int>(line_.items.size()) - 1);
        item_type->ref_name->setFocus();
    });
}

void EdCrews::set_tab_order() {
    const QList<QWidget*> order = {kod_man->ref_name,
                                   kod_man->ref_comm,
                                   position->ref_name,
                                   position->ref_comm,
                                   ds_dis,
                                   period,
                                   items,
                                   item_type->ref_name,
                                   item_type->ref_comm,
                                   item_rate,
                                   item_count,
                                   item_amount,
                                   add_voyage,
                                   rem,
                                   yes_no1->cmdOK,
                                   yes_no1->cmdCan};
    // Each call puts one widget after its neighbour, so 16 widgets take 15 calls. Qt links only
    // widgets of the same window, so all of them must already be in the form.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

int EdCrews::current() const {
    const QModelIndex index = items->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Qt keeps the current row and the selection apart, so a row can be current without being
// highlighted. What changes an item asks here, while fill_detail() only displays and is content
// with current().
std::optional<size_t> EdCrews::highlighted() const {
    const int row = current();
    if (row < 0 || !items->selectionModel()->isRowSelected(row, {})) return std::nullopt;
    return static_cast<size_t>(row);
}

void EdCrews::select(int row) {
    // A row out of range, such as -1 for an empty list, means no item: the current row is taken
    // off and the detail boxes are emptied.
    if (row < 0 || row >= model->rowCount()) {
        items->setCurrentIndex({});
        fill_detail();
        return;
    }
    // Column 2 is the first one shown; a current cell in column 0 or 1 would be hidden.
    items->setCurrentIndex(model->index(row, 2));
    items->selectRow(row);
    // currentRowChanged stays silent when the row is the same as before, so the boxes are filled
    // here in any case.
    fill_detail();
}

void EdCrews::fill_detail() {
    filling_ = true;
    const int row = current();
    const salary::ItemDetail d =
        salary::detail_of(line_, row < 0 ? std::nullopt : std::optional<size_t>(row));
    // The lookup's variable must follow the row, or the next store would start from the code of
    // the item shown before.
    mkod_typ = row < 0 ? std::string() : line_.items[static_cast<size_t>(row)].kod_typ;
    item_type->ref_name->setText(app::shown(d.type_name));
    item_rate->setText(text_of(d.rate));
    item_unit->setText(text_of(d.unit));
    // Setting a text leaves the cursor at its end, so a unit too long for the box would show its
    // tail.
    item_unit->setCursorPosition(0);
    item_amount->setText(text_of(d.amount));
    item_count->setText(text_of(d.count));
    item_count->setEnabled(d.count_enabled);
    // These texts come from the item, not from the user. A box left marked as modified would write
    // its own text back when the focus next leaves it.
    for (QLineEdit* b : {item_rate, item_amount, item_count}) b->setModified(false);
    filling_ = false;
}

void EdCrews::changed_items() {
    // Type 5 counts and filled-in counts may change in every row.
    if (model->rowCount() > 0) {
        // dataChanged makes the view repaint and keeps the highlighted row, which reset() would
        // clear. It is enough while the number of rows stays the same.
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, model->columnCount() - 1));
    }
    show_view();
    fill_detail();
    refresh_ok();
}

void EdCrews::show_view() {
    const salary::LineView v = salary::view_of(line_, currencies_);
    setWindowTitle(text_of(v.caption));
    // The logic's label only decides whether the word appears; the word itself is the translated
    // one.
    month_label->setText(v.month_label.empty() ? QString() : tr("month"));
    ds->setText(text_of(v.ds));
    // Days still being typed are left alone when some other change refreshes the view.
    if (!ds_dis->hasFocus() || !ds_dis->isModified()) ds_dis->setText(text_of(v.ds_dis));
    work->setText(text_of(v.work));
    amount->setText(text_of(v.amount));
    ndaily->setText(text_of(v.ndaily));
    nvoy->setText(text_of(v.nvoy));
    amount_cur->setText(text_of(v.currency));
    item_cur->setText(text_of(v.currency));
}

void EdCrews::show_names() {
    giv_name->setText(app::shown(salary::seaman_given_name(line_.kod_man)));
}

void EdCrews::choose_item_type() {
    const std::optional<size_t> row = highlighted();
    // Without a highlighted item the chosen type has nowhere to go, and while fill_detail() runs a
    // store isn't the user's choice.
    if (!row || filling_) return;
    std::optional<std::pair<salary::ItemType, std::string>> type;
    if (!util::blank(mkod_typ)) type = salary::find_item_type(mkod_typ);
    if (type) {
        line_.set_type(*row, type->first, type->second);
    } else {
        // A blank code, or one that find_item_type() doesn't know, takes the type off the item.
        line_.set_type(*row, std::nullopt, {});
    }
    waschanged = true;
    changed_items();
}

bool EdCrews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == items && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            delete_item();
            // True ends the event here, so the table never handles Del itself. Other events go on
            // to the base class. Del in an edit box still deletes text, as this branch is for the
            // table only.
            return true;
        }
    }
    return app::EditForm::eventFilter(watched, event);
}

void EdCrews::delete_item() {
    // Only the highlighted item: Del after the highlight was taken off deletes nothing.
    const std::optional<size_t> row = highlighted();
    if (!row) return;
    // The reference is good only until remove_item() changes the vector, so it is used for the
    // question and not after it.
    const salary::LineItem& item = line_.items[*row];
    if (!app::ask_delete(app::shown(util::trim(item.name_typ)).toStdString(),
                         util::delete_title(util::DeleteTitle::kSpaced)))
        return;
    line_.remove_item(*row);
    model->reset();
    waschanged = true;
    // The highlight stays in place or moves up to the new last row. Of five items, deleting row 2
    // selects row 2 again; deleting row 4 gives min(4, 3) = 3; deleting a sole item gives min(0,
    // -1) = -1, which select() takes as none.
    select(std::min(static_cast<int>(*row), model->rowCount() - 1));
    changed_items();
}

bool EdCrews::check_save() {
    // The lookup is null until build_line() has run, and marking it below needs it.
    if (!opened_ || !kod_man) return false;
    const salary::LineCheck c = salary::check_line(line_.kod_man);
    // Done on every check, passed or failed, so that the box follows the seaman chosen now.
    app::mark_box(kod_man->ref_name, QString::fromStdString(c.seaman));
    return c.ok();
}

bool EdCrews::save_entry() {
    // One save per editor: a second click on OK while the editor closes writes nothing.
    if (saved_) return false;
    // Both texts are read from their boxes once more, so the record gets exactly what is on the
    // screen.
    line_.rem = app::stored(rem->value());
    line_.period = app::stored(period->text());
    auto saved = salary::save_line(line_);
    if (!saved.ok()) {
        util::interaction().ask(saved.status().message(), util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    // A new line has no code before it is saved; the one returned here is passed on in mP_kod.
    // saved_ is set only now, so after a failed save the user can press OK again.
    mP_kod = *saved;
    saved_ = true;
    return true;
}

}  // namespace salary_screens
