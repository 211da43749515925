/*
 * Holds the rules and the table access behind the assignment editor, apart from its window.
 * open_assignment() builds an AssignmentEdit from the context or from SHIPCREW, the caller changes
 * its record and notes, view_of() judges the buffer afresh, and save_assignment() checks it once
 * more before writing. The code drawn for a new assignment is kept in that buffer, so a repeated
 * save must be given the same one.
 */
#include "crew/assignment.h"

#include "records/wage_join.h"
#include "storage/locking.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace crew {
namespace {

using xbase::Value;

constexpr char kFamily[] = "SCRE";

// Stops at the first field that cannot be put, with the earlier ones already changed, so the
// caller has to discard the change. The code and the notes are left to write_assignment().
xbase::Status write_fields(xbase::Table& t, const Assignment& a) {
    XB_RETURN_IF_ERROR(t.put("vessel", Value::Text(a.vessel)));
    XB_RETURN_IF_ERROR(t.put("kod_man", Value::Text(a.kod_man)));
    XB_RETURN_IF_ERROR(t.put("position", Value::Text(a.position)));
    XB_RETURN_IF_ERROR(t.put("dat_from", Value::OfDate(a.dat_from)));
    XB_RETURN_IF_ERROR(t.put("dat_till", Value::OfDate(a.dat_till)));
    XB_RETURN_IF_ERROR(t.put("bonus", Value::Number(a.bonus)));
    XB_RETURN_IF_ERROR(t.put("factor", Value::Number(a.factor)));
    XB_RETURN_IF_ERROR(t.put("rating", Value::Number(a.rating)));
    return t.put("archives", Value::Logical(a.archives));
}

}  // namespace

const char* mode_name(EditMode mode) {
    return mode == EditMode::kAdd ? "ADD" : "EDIT";
}

BonusBox bonus_box(const CrewContext& context) {
    BonusBox box;
    if (util::blank(context.mKod_f)) return box;
    records::WageJoin join;
    const std::optional<records::AgreementLine> line =
        join.period_line(context.mKod_f, context.SPR_kodbon);
    if (!line || !line->isinc) return box;
    box.enabled = true;
    box.currency = line->isusd ? context.SPR_cur : wage_currency(context);
    return box;
}

SeamanNames seaman_names(const std::string& kod_man) {
    SeamanNames names;
    if (util::blank(kod_man)) return names;
    storage::TableHandle seamans("SEAMANS", "kod_man");
    if (!seamans || !storage::seek_key(*seamans, kod_man)) return names;
    names.family = storage::field_trimmed(*seamans, "fam_name");
    names.given = storage::field_trimmed(*seamans, "giv_name");
    return names;
}

std::string rank_name(const std::string& position) {
    if (util::blank(position)) return {};
    storage::TableHandle ranks("POSITION", "kod");
    if (!ranks || !storage::seek_key(*ranks, position)) return {};
    return storage::field_trimmed(*ranks, "NAME");
}

namespace {

// Common start of both modes. The bonus box is worked out once here from the context; later edits
// of the record do not change it.
AssignmentEdit opened(EditMode mode, const CrewContext& context) {
    AssignmentEdit e;
    e.mode = mode;
    e.caption = std::string(" << ") + mode_name(mode) + " >>";
    e.code_page = context.code_page;
    e.bonus = bonus_box(context);
    return e;
}

// Runs after the record and notes are filled, since can_save is judged on them. The result is a
// snapshot: view_of() works the answer out again after an edit.
void name_parts(AssignmentEdit& e) {
    e.rank_name = rank_name(e.record.position);
    e.seaman = seaman_names(e.record.kod_man);
    e.can_save = e.found && check_assignment(e).ok();
}

}  // namespace

AssignmentEdit propose_assignment(const CrewContext& context) {
    AssignmentEdit e = opened(EditMode::kAdd, context);
    e.record.vessel = context.mVessel;
    e.record.factor = xbase::Decimal(1);
    name_parts(e);
    return e;
}

AssignmentEdit read_assignment_edit(const std::string& kod_scr, const CrewContext& context) {
    AssignmentEdit e = opened(EditMode::kEdit, context);
    storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
    // The handle is tested before the seek dereferences it. When this is false the record stays
    // empty, and both can_save and save_assignment() refuse it.
    e.found = shipcrew && !util::blank(kod_scr) && storage::seek_key(*shipcrew, kod_scr);
    if (e.found) {
        e.record = records::read_assignment(*shipcrew);
        e.notes = e.code_page->to_utf8(e.record.rem);
    }
    name_parts(e);
    return e;
}

AssignmentEdit open_assignment(EditMode mode, const std::string& vessel, const std::string& kod_scr,
                               const CrewContext& context) {
    if (mode == EditMode::kEdit) return read_assignment_edit(kod_scr, context);
    // The vessel is replaced in a copy, so the caller's context keeps its own.
    CrewContext on_vessel = context;
    on_vessel.mVessel = vessel;
    return propose_assignment(on_vessel);
}

std::string unstorable_text(const std::string& utf8, const util::CodePage& code_page) {
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t at = pos;
        const std::optional<char32_t> ch = util::decode_utf8(utf8, pos);
        // Ends the loop should the decoder not advance.
        if (pos <= at) break;
        if (!ch || *ch < 0x80) continue;
        if (code_page.from_unicode(*ch)) continue;
        std::string shown;
        util::append_utf8(shown, *ch);
        return "The character \"" + shown + "\" cannot be stored in the tables' code page " +
               std::string(code_page.name());
    }
    return {};
}

AssignmentCheck check_assignment(const AssignmentEdit& edit) {
    AssignmentCheck c = check_assignment(edit.record);
    // The notes are checked while still UTF-8, because the offending character could no longer be
    // named once from_utf8() has turned them into table bytes.
    c.notes = unstorable_text(edit.notes, *edit.code_page);
    return c;
}

AssignmentView view_of(const AssignmentEdit& edit) {
    AssignmentView v;
    v.caption = edit.caption;
    v.bonus_enabled = edit.bonus.enabled;
    v.bonus_currency = edit.bonus.currency;
    v.marks = check_assignment(edit);
    v.save_enabled = edit.found && v.marks.ok();
    return v;
}

bool seaman_entry_accepted(const std::string& kod_man, const std::string& typed_family,
                           const std::string& given_shown) {
    if (util::blank(kod_man)) return false;
    const SeamanNames names = seaman_names(kod_man);
    // An empty family name means that no seaman was found, so two empty texts do not pass as a
    // match.
    return !names.family.empty() && names.family == util::trim(typed_family) &&
           names.given == util::trim(given_shown);
}

AssignmentCheck check_assignment(const Assignment& record) {
    AssignmentCheck c;
    if (util::blank(record.kod_man)) c.seaman = "Choose the seaman";
    if (util::blank(record.position)) c.rank = "Choose the rank";
    if (record.dat_from.empty()) c.from = "Enter the first day (day.month.year)";
    // Compared only when both dates are set: an empty end is an open assignment, and an empty
    // start already has its own reason. Equal dates pass as a one-day assignment.
    if (!record.dat_till.empty() && !record.dat_from.empty() && record.dat_till < record.dat_from)
        c.till = "The assignment ends before it starts";
    // 12.5 truncates to 12 and is refused; 12 equals its own truncation and passes.
    if (record.bonus.truncated() != record.bonus) c.bonus = "Whole units only, no fraction";
    return c;
}

bool check_save(const Assignment& record) {
    return check_assignment(record).ok();
}

std::string overlapping_vessel(const Assignment& record) {
    if (util::blank(record.kod_man) || record.dat_from.empty()) return {};
    storage::TableHandle shipcrew("SHIPCREW", "kod_man");
    if (!shipcrew || !storage::seek_key(*shipcrew, record.kod_man)) return {};
    // Two periods overlap when each ends no earlier than the other starts. With this record from
    // 10 to 20 March and another from 1 to 10 March, 10 < 10 is false, so the shared day counts.
    // An empty end is treated as later than every day.
    const auto ends_after = [](const xbase::Date& till, const xbase::Date& day) {
        return till.empty() || !(till < day);
    };
    // The tag kod_man keeps one seaman's records together, so the walk stops at the first
    // different code.
    for (xbase::Table& t = *shipcrew;
         !t.eof() && storage::field_text(t, "kod_man") == record.kod_man;) {
        const Assignment other = records::read_assignment(t, records::Notes::kSkipped);
        // The record's own code is passed over, so an edited assignment does not clash with its
        // stored copy. Other records on the same vessel are not reported either.
        if (other.kod_scr != record.kod_scr &&
            util::trim(other.vessel) != util::trim(record.vessel) && !other.dat_from.empty() &&
            ends_after(other.dat_till, record.dat_from) &&
            ends_after(record.dat_till, other.dat_from)) {
            return util::trim(other.vessel);
        }
        if (!t.skip(1).ok()) break;
    }
    return {};
}

namespace {

xbase::Status refused(const AssignmentCheck& check) {
    for (const std::string* why :
         {&check.seaman, &check.rank, &check.from, &check.till, &check.bonus, &check.notes}) {
        if (!why->empty()) return xbase::Status(xbase::ErrorKind::kInvalidArgument, *why);
    }
    return xbase::Status::Ok();
}

// Writes the record (its notes in `record.rem`) into SHIPCREW; ADD draws the code into
// `record.kod_scr` when it has none.
xbase::Result<std::string> write_assignment(EditMode mode, Assignment& edited) {
    const Assignment& record = edited;
    storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
    if (!shipcrew) return xbase::Status(xbase::ErrorKind::kNotFound, "SHIPCREW cannot be opened");
    xbase::Table& t = *shipcrew;
    const auto write_all = [&](xbase::Table& r) {
        XB_RETURN_IF_ERROR(write_fields(r, record));
        return r.put("rem", Value::Text(record.rem));
    };
    const auto in_table = [&](const std::string& code) {
        // The field is compared after the seek, so only the exact code counts as found.
        return storage::seek_key(t, code) && storage::field_text(t, "kod_scr") == code;
    };
    // A new assignment's code is drawn once and kept: saved again after a failure, a record that
    // reached the table after all is found by it and written over, never added twice.
    const bool adding = mode == EditMode::kAdd;
    // A first ADD draws a code and goes on to the append. A code already in the table is written
    // over. A read fault stops the save, because a search that failed does not prove the record
    // absent. An EDIT whose record is gone stops too, while an ADD that kept its code from a
    // failed save falls through to the append.
    if (adding && util::blank(record.kod_scr)) {
        const std::string code = storage::new_name(kFamily);
        if (code.empty()) {
            return xbase::Status(xbase::ErrorKind::kIo, "no code can be drawn for the assignment");
        }
        edited.kod_scr = code;
    } else if (in_table(record.kod_scr)) {
        XB_RETURN_IF_ERROR(shipcrew.lock());
        const xbase::Status written = write_all(t);
        if (!written.ok()) t.discard_change();
        // The lock is released whatever the write gave, and a failed write is reported ahead of a
        // failed unlock.
        const xbase::Status unlocked = shipcrew.unlock();
        if (!written.ok()) return written;
        if (!unlocked.ok()) return unlocked;
        return record.kod_scr;
    } else if (!t.read_fault().ok()) {
        return t.read_fault();
    } else if (!adding) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             "SHIPCREW: the assignment is no longer there");
    }
    const xbase::Status written = storage::append_whole(shipcrew, [&](xbase::Table& r) {
        XB_RETURN_IF_ERROR(r.put("kod_scr", Value::Text(record.kod_scr)));
        return write_all(r);
    });
    // An append that reports failure may still have left the record in the table; finding its code
    // there counts as saved.
    if (!written.ok() && !in_table(record.kod_scr)) return written;
    return record.kod_scr;
}

}  // namespace

xbase::Result<std::string> save_assignment(AssignmentEdit& edit) {
    if (!edit.found) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             "SHIPCREW: the assignment is no longer there");
    }
    XB_RETURN_IF_ERROR(refused(check_assignment(edit)));
    edit.record.rem = edit.code_page->from_utf8(edit.notes);
    return write_assignment(edit.mode, edit.record);
}

xbase::Result<std::string> save_assignment(EditMode mode, const Assignment& record) {
    XB_RETURN_IF_ERROR(refused(check_assignment(record)));
    // The code that ADD draws goes into this copy, so the caller learns it from the result only.
    Assignment copy = record;
    return write_assignment(mode, copy);
}

}  // namespace crew
