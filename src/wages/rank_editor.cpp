/*
 * Builds the rank editor's state from a wage table, changes it as the user types, and writes it
 * back to TABLIST. open_rank_editor makes one row for each included agreement item, view_of and
 * take_rate serve the controls, and save_rank stores the result. Opening and saving both take
 * their items from included_items and match rows to them by kod_line, so the order in which the
 * rows are displayed has no effect on what is saved.
 */
#include "wages/rank_editor.h"

#include <algorithm>

#include "records/wage_join.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace wages {
namespace {

// The period's included agreement items in item type order, the personal bonus left out.
std::vector<records::AgreementLine> included_items(records::WageJoin& join,
                                                   const std::string& kod_f,
                                                   const WageSettings& settings) {
    std::vector<records::AgreementLine> out;
    for (records::AgreementLine& line : join.period_lines(kod_f)) {
        // Both codes lose their trailing blanks first, so a padded field still equals an unpadded
        // setting.
        if (line.isinc && util::trim_right(line.kod_typ) != util::trim_right(settings.bonus_type))
            out.push_back(std::move(line));
    }
    return out;
}

// Nine whole digits and two decimals, the same limit as the mask of the rate box.
const Decimal kMaxRate = *Decimal::parse("999999999.99");

}  // namespace

std::string RankEdit::caption() const {
    return mode == EditMode::kEdit ? " << EDIT >>" : " << ADD >>";
}

bool RankEdit::can_save() const {
    // An empty row list passes the check below, so a rank can be saved when the period has no
    // included items.
    if (util::blank(position) || kod_t.empty() || quan < 0 || quan > kMaxQuantity) return false;
    return std::all_of(rows.begin(), rows.end(), [](const EditorRow& row) {
        // valid() comes first, so an invalid number is never compared with the limits.
        return row.rate.valid() && row.rate >= Decimal{} && row.rate <= kMaxRate;
    });
}

void RankEdit::set_rate(const std::string& kod_line, const Decimal& rate) {
    for (EditorRow& row : rows) {
        // Rounding here keeps each rate in cents, the precision that take_rate compares.
        if (row.kod_line == kod_line) row.rate = rate.rounded(kCents);
    }
}

RankEditView view_of(const RankEdit& edit, int row, bool rate_box_ok) {
    RankEditView v;
    v.caption = edit.caption();
    v.rank_enabled = !edit.rank_locked;
    v.rank_mark = util::blank(edit.position) ? kChooseRank : "";
    // Without a selected row the item boxes keep their empty defaults and the rate box stays
    // disabled.
    if (row >= 0 && row < static_cast<int>(edit.rows.size())) {
        const EditorRow& r = edit.rows[row];
        v.item_name = r.name;
        v.currency = r.currency;
        v.side = r.side;
        v.rate_text = r.rate_text;
        v.rate = util::trim(r.rate_field());
        v.rate_enabled = true;
    }
    v.save_enabled = edit.can_save() && rate_box_ok;
    return v;
}

bool take_rate(RankEdit& edit, int row, const Decimal& rate) {
    if (row < 0 || row >= static_cast<int>(edit.rows.size())) return false;
    const EditorRow& r = edit.rows[row];
    // The comparison is made in cents: 2.250 typed over 2.25 is no change and returns false.
    if (!rate.valid() || r.rate == rate.rounded(kCents)) return false;
    edit.set_rate(r.kod_line, rate);
    return true;
}

RankEdit open_rank_editor(EditMode mode, const std::string& kod_t, const std::string& position,
                          const std::string& kod_f, const std::string& wage_currency,
                          const WageSettings& settings) {
    RankEdit edit;
    edit.mode = mode;
    edit.kod_t = kod_t;
    edit.kod_f = kod_f;
    storage::TableHandle lines("TABLIST", "kod_t");
    if (mode == EditMode::kEdit) {
        edit.rank_locked = true;
        edit.quan = 0;
        // The key has no item code here, so any line of the rank matches and the first one found
        // supplies the quantity. If none is found, position stays empty, no rates are read below
        // and can_save refuses.
        if (lines && !position.empty() && storage::seek_key(*lines, kod_t + position)) {
            edit.position = storage::field_text(*lines.table(), "position");
            edit.quan = storage::field_whole(*lines.table(), "quan");
        }
    }
    records::WageJoin join;
    for (const records::AgreementLine& item : included_items(join, kod_f, settings)) {
        EditorRow row;
        row.kod_line = item.kod_line;
        int typ_typ = 0;
        // An item whose type is not found keeps an empty name and numb 0, which sorts it before
        // the positive numbers.
        if (const records::ItemType* y = join.type(item.kod_typ)) {
            row.name = util::trim(y->name_typ);
            row.name_r = util::trim(y->namer_typ);
            row.numb = y->numb;
            typ_typ = y->typ_typ;
        }
        row.rate_text = editor_text(typ_typ);
        row.currency = item.isusd ? settings.base_currency : util::trim_right(wage_currency);
        row.side = item.isown ? "Own" : "Chrs";
        // A rank without a line for this item leaves the row's rate at 0.
        if (mode == EditMode::kEdit && lines && !edit.position.empty() &&
            storage::seek_key(*lines, kod_t + edit.position + item.kod_line)) {
            row.rate = storage::field_number(*lines.table(), "amount");
        }
        edit.rows.push_back(std::move(row));
    }
    // Rows with the same number keep the item type order: numbers 20, 10, 10 become 10, 10, 20
    // with the two tens in their earlier order.
    std::stable_sort(edit.rows.begin(), edit.rows.end(),
                     [](const EditorRow& a, const EditorRow& b) { return a.numb < b.numb; });
    return edit;
}

bool rank_in_table(const std::string& kod_t, const std::string& position) {
    if (kod_t.empty() || util::blank(position)) return false;
    storage::TableHandle lines("TABLIST", "kod_t");
    return lines && storage::seek_key(*lines, kod_t + position);
}

std::string rank_exists_question(const std::string& rank_name) {
    return "The table has " + util::trim(rank_name) +
           " already: its rates become the ones of this editor. Save all the same ?";
}

// Lines are written one at a time and the first failure ends the save, so lines written before it
// stay. A repeated save passes over those, because their rate and quantity already match.
xbase::Result<std::string> save_rank(const RankEdit& edit, const WageSettings& settings) {
    if (!edit.can_save()) {
        return xbase::Status(xbase::ErrorKind::kInvalidArgument, "the rank cannot be saved");
    }
    records::WageJoin join;
    const std::vector<records::AgreementLine> items = included_items(join, edit.kod_f, settings);
    // Checked after the items are read, since a read that broke off would otherwise look like a
    // shorter list and the save would seem complete.
    if (xbase::Status fault = join.read_fault(); !fault.ok()) {
        return xbase::Status(fault.kind(),
                             "the agreement items cannot be read: " + fault.message());
    }
    storage::TableHandle lines("TABLIST", "kod_t");
    if (!lines) return xbase::Status(xbase::ErrorKind::kNotFound, "TABLIST cannot be opened");
    // Codes are 4 bytes: the key of a line is table, rank and item side by side.
    const std::string kod_t = util::padded(edit.kod_t, storage::kCodeLength);
    // Padding keeps the parts of the key in place: a rank code "A1" becomes "A1  ", so the item
    // code starts at the ninth byte.
    const std::string position = util::padded(edit.position, storage::kCodeLength);
    const Decimal quan(edit.quan);
    for (const records::AgreementLine& item : items) {
        // Stays 0 when the editor has no row for the item, which can happen because the items are
        // read again here.
        Decimal rate;
        for (const EditorRow& row : edit.rows) {
            if (row.kod_line == item.kod_line) rate = row.rate.rounded(kCents);
        }
        xbase::Table& t = *lines.table();
        if (!storage::seek_key(*lines, kod_t + position + item.kod_line)) {
            xbase::Status added = lines.append();
            if (added.ok()) added = t.put("kod_t", xbase::Value::Text(kod_t));
            if (added.ok()) added = t.put("position", xbase::Value::Text(position));
            if (added.ok()) added = t.put("kod_line", xbase::Value::Text(item.kod_line));
            if (!added.ok()) {
                // The record is released before returning; the failed append or put is reported,
                // not the result of the unlock.
                const xbase::Status unlocked = lines.unlock();
                return xbase::Status(added.kind(), "a line was not added: " + added.message());
            }
        } else if (storage::field_number(t, "amount") == rate &&
                   storage::field_number(t, "quan") == quan) {
            // Nothing differs, so the line is neither locked nor written.
            continue;
        } else if (!lines.lock()) {
            return xbase::Status(xbase::ErrorKind::kRecordInUse, "a line could not be locked");
        }
        const xbase::Status amount = t.put("amount", xbase::Value::Number(rate));
        const xbase::Status seats = t.put("quan", xbase::Value::Number(quan));
        // The unlock comes before either put is checked, so a failed write does not leave the
        // record locked.
        const xbase::Status unlocked = lines.unlock();
        if (!amount.ok()) return amount;
        if (!seats.ok()) return seats;
        if (!unlocked.ok()) return unlocked;
    }
    return position;
}

}  // namespace wages
