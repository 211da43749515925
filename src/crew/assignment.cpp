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

EditorOpening open_assignment(EditMode mode, const std::string& vessel, const std::string& kod_scr,
                              const CrewContext& context) {
    EditorOpening o;
    o.caption = std::string(" << ") + mode_name(mode) + " >>";
    if (mode == EditMode::kEdit) {
        storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
        o.found = shipcrew && !util::blank(kod_scr) && storage::seek_key(*shipcrew, kod_scr);
        if (o.found) o.record = records::read_assignment(*shipcrew);
    } else {
        o.record.vessel = vessel;
        o.record.factor = xbase::Decimal(1);
    }
    o.rank_name = rank_name(o.record.position);
    o.seaman = seaman_names(o.record.kod_man);
    o.bonus = bonus_box(context);
    o.can_save = o.found && check_save(o.record);
    return o;
}

bool seaman_entry_accepted(const std::string& kod_man, const std::string& typed_family,
                           const std::string& given_shown) {
    if (util::blank(kod_man)) return false;
    const SeamanNames names = seaman_names(kod_man);
    return !names.family.empty() && names.family == util::trim(typed_family) &&
           names.given == util::trim(given_shown);
}

AssignmentCheck check_assignment(const Assignment& record) {
    AssignmentCheck c;
    if (util::blank(record.kod_man)) c.seaman = "Choose the seaman";
    if (util::blank(record.position)) c.rank = "Choose the rank";
    if (record.dat_from.empty()) c.from = "Enter the first day (day.month.year)";
    if (!record.dat_till.empty() && !record.dat_from.empty() && record.dat_till < record.dat_from)
        c.till = "The assignment ends before it starts";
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
    const auto ends_after = [](const xbase::Date& till, const xbase::Date& day) {
        return till.empty() || !(till < day);
    };
    for (xbase::Table& t = *shipcrew;
         !t.eof() && storage::field_text(t, "kod_man") == record.kod_man;) {
        const Assignment other = records::read_assignment(t, records::Notes::kSkipped);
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

xbase::Result<std::string> addreplace(xbase::Table& shipcrew, const std::string& rem) {
    XB_RETURN_IF_ERROR(shipcrew.put("rem", Value::Text(rem)));
    return storage::field_text(shipcrew, "kod_scr");
}

xbase::Result<std::string> save_assignment(EditMode mode, const Assignment& record) {
    storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
    if (!shipcrew) return xbase::Status(xbase::ErrorKind::kNotFound, "SHIPCREW cannot be opened");
    if (mode == EditMode::kAdd) {
        if (!shipcrew.append()) {
            return xbase::Status(xbase::ErrorKind::kRecordInUse,
                                 "SHIPCREW: no record could be added");
        }
    } else if (util::blank(record.kod_scr) || !storage::seek_key(*shipcrew, record.kod_scr)) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             "SHIPCREW: the assignment is no longer there");
    }
    if (!shipcrew.lock()) {
        return xbase::Status(xbase::ErrorKind::kRecordInUse, "SHIPCREW: the record is locked");
    }
    xbase::Status written = write_fields(*shipcrew, record);
    if (written.ok() && mode == EditMode::kAdd) {
        written = shipcrew->put("kod_scr", Value::Text(storage::new_name(kFamily)));
    }
    xbase::Result<std::string> code =
        written.ok() ? addreplace(*shipcrew, record.rem) : xbase::Result<std::string>(written);
    // A new record that could not take the values is not left behind as a blank assignment.
    if (!code.ok() && mode == EditMode::kAdd) {
        const xbase::Status undone = shipcrew->mark_deleted();
        if (!undone.ok())
            return xbase::Status(undone.kind(),
                                 code.status().message() +
                                     "; the new assignment cannot be removed: " + undone.message());
    }
    const xbase::Status unlocked = shipcrew.unlock();
    if (code.ok() && !unlocked.ok()) return unlocked;
    return code;
}

}  // namespace crew
