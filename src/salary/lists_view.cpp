/*
 * Fills the salary lists screen from the tables and deletes lists and lines from them. Reading
 * seeks the first record of a key and walks on while the key fields still match, taking port,
 * seaman and rank names from other tables through Lookup. A table that does not open or a key that
 * is absent gives an empty result, not an error. Deleting reports a Status and works upwards,
 * items before their line and lines before their header, so a stopped deletion can be repeated. No
 * state is kept between calls, so the caller passes the year of the yearly tables.
 */
#include "salary/lists_view.h"

#include "storage/locking.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/dates.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

// Vessel names are padded to this width before they are compared or joined to the list type, so a
// 4-letter name gets 16 blanks and the type is the 21st character of the key.
constexpr size_t kVesselWidth = 20;

// The looked-up record's trimmed field, or empty when the code is not found.
class Lookup {
  public:
    Lookup(const char* logical, const char* tag, const char* key_field)
        : table_(logical, tag, TableHandle::kOwnHandle), key_field_(key_field) {}
    // Leaves the table on the found record, which field() then reads, so field() is for use after
    // a true result. The key field is compared with the whole code after the seek, so `code` must
    // have the field's full width, trailing blanks included.
    bool find(const std::string& code) {
        return table_ && !util::blank(code) && storage::seek_key(*table_.table(), code) &&
               storage::field_text(*table_.table(), key_field_) == code;
    }
    std::string field(const char* name) {
        return util::trim(storage::field_text(*table_.table(), name));
    }

  private:
    TableHandle table_;
    // Only the pointer is kept, so the text must outlive the lookup; the callers here pass
    // literals.
    const char* key_field_;
};

// Empty parts are left out together with their blank: "A", "" and "C" give "A C", with no double
// blank.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// Deletes the current record of `table` under its lock.
xbase::Status delete_current(TableHandle& table) {
    XB_RETURN_IF_ERROR(table.lock());
    // A record that is already marked counts as deleted. The lock is released even when marking
    // fails, and the marking error then takes precedence over an unlock error.
    xbase::Status st = table->deleted() ? xbase::Status() : table->mark_deleted();
    const xbase::Status unlocked = table.unlock();
    return st.ok() ? unlocked : st;
}

// The kind of the cause is kept, so a caller can still tell the failures apart; only the message
// gains the step's name.
xbase::Status step_failed(const std::string& what, const xbase::Status& cause) {
    return {cause.kind(), what + ": " + cause.message()};
}

}  // namespace

std::string list_period_text(int type_list, int nyear, int nmonth, Date from, Date till) {
    // Any type other than kPeriodList takes the month form, which ignores both dates.
    if (type_list == kPeriodList) return " <" + from.to_dmy() + "-" + till.to_dmy() + ">";
    return " <" + std::string(util::english_month(nmonth)) + " " + std::to_string(nyear) + ">";
}

std::vector<ListRow> read_lists(const std::string& vessel, char own_chrs, const std::string& year) {
    std::vector<ListRow> rows;
    TableHandle lists("CREWLS", "vessel", TableHandle::kOwnHandle, year);
    if (!lists || util::blank(vessel)) return rows;
    Lookup ports("PORTS", "ports", "kod_port");
    const std::string key = util::padded(vessel, kVesselWidth) + std::string(1, own_chrs);
    xbase::Table& t = *lists;
    if (!storage::seek_key(t, key)) return rows;
    for (; !t.eof(); (void)t.skip()) {
        // The vessel and type fields are joined untrimmed to match the padded key; the first
        // record that differs ends the group.
        if (storage::field_text(t, "vessel") + storage::field_text(t, "own_chrs") != key) break;
        ListRow row;
        row.kod_crls = storage::field_text(t, "kod_crls");
        row.acc_date = storage::field_date(t, "acc_date");
        row.period =
            list_period_text(storage::field_whole(t, "type_list"), storage::field_whole(t, "nYear"),
                             storage::field_whole(t, "nmonth"), storage::field_date(t, "dat_from"),
                             storage::field_date(t, "dat_till"));
        const std::string port = storage::field_text(t, "port_to");
        // An unknown port leaves the text empty but keeps the row.
        row.port = ports.find(port) ? ports.field("name_port") : std::string();
        row.acc_amo = storage::field_number(t, "acc_amo");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<ListState> read_list_state(const std::string& kod_crls, const std::string& year) {
    const std::optional<ListHeader> header = read_list(kod_crls, year);
    if (!header) return std::nullopt;
    ListState s;
    s.header = *header;
    {
        // The block ends the life of the list and port handles before the vessel tables are
        // opened. An absent list gives no state at all, while an absent port, vessel or country
        // only leaves its names empty.
        TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
        if (!lists || !storage::seek_key(*lists, kod_crls)) return std::nullopt;
        xbase::Table& t = *lists;
        s.nyear = storage::field_whole(t, "nYear");
        s.nmonth = storage::field_whole(t, "nmonth");
        s.date_ls = storage::field_date(t, "date_ls");
        s.amount = storage::field_number(t, "amount");
        s.unfinished = list_unfinished(t);
        s.acc_date = storage::field_date(t, "acc_date");
        Lookup ports("PORTS", "ports", "kod_port");
        if (ports.find(storage::field_text(t, "port_to"))) {
            s.port_to = ports.field("name_port");
            s.port_tor = ports.field("namer_port");
        }
        // The same lookup moves to the second port here, so the fields of the first must have been
        // copied already.
        if (ports.find(storage::field_text(t, "port_from"))) {
            s.port_from = ports.field("name_port");
            s.port_fromr = ports.field("namer_port");
        }
    }
    Lookup ships("VESSEL", "SHIPFILE", "shipname");
    if (ships.find(util::padded(header->vessel, kVesselWidth))) {
        s.vessel_r = ships.field("shipnamer");
        const std::string flag = ships.field("flag");
        Lookup countries("KLASVAL", "KOD_COUNT", "kod_count");
        // field() trimmed the flag, so it is padded back to the 2 characters that find() compares.
        if (countries.find(util::padded(flag, 2))) s.ship_flag = countries.field("name_count");
    }
    return s;
}

std::vector<LineRow> read_line_rows(const std::string& kod_crls, const std::string& year,
                                    records::Language language) {
    std::vector<LineRow> rows;
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lines || !storage::seek_key(*lines, kod_crls)) return rows;
    Lookup seamen("SEAMANS", "kod_man", "kod_man");
    Lookup ranks("POSITION", "kod", "kod");
    const bool russian = language == records::Language::kRussian;
    xbase::Table& t = *lines;
    for (; !t.eof() && storage::field_text(t, "kod_crls") == kod_crls; (void)t.skip()) {
        LineRow row;
        row.kod_crew = storage::field_text(t, "kod_crew");
        // A line whose seaman or rank is not found still gets its row, with that text empty, so
        // its amount stays visible.
        if (seamen.find(storage::field_text(t, "kod_man"))) {
            row.name =
                russian
                    ? joined({seamen.field("famr"), seamen.field("givr"), seamen.field("fam2r")})
                    : joined({seamen.field("fam_name"), seamen.field("giv_name")});
        }
        if (ranks.find(storage::field_text(t, "position"))) {
            row.rank = " " + records::name_in(language, ranks.field("name"), ranks.field("namer"));
        }
        row.amount = storage::field_number(t, "amount");
        rows.push_back(std::move(row));
    }
    return rows;
}

xbase::Status delete_list(const std::string& kod_crls, const std::string& year,
                          bool* ledger_changed) {
    // Set before the first return, so the caller's flag is defined on every path.
    if (ledger_changed) *ledger_changed = false;
    ListGenerator generator(year);
    if (!generator.error().empty()) return {xbase::ErrorKind::kIo, generator.error()};
    // One unit of work; each step stops the deletion at its failure, and deleting again finishes
    // it: the lines with their items, the ledger entry, and the header last, which names them.
    ListWork work(generator);
    XB_RETURN_IF_ERROR(work.status());
    TableHandle& lists = generator.lists();
    if (!storage::seek_key(*lists, kod_crls) ||
        storage::field_text(*lists, "kod_crls") != kod_crls) {
        // A failed seek may be a read error; it is reported as such and not as a list that is
        // gone.
        if (!lists->read_fault().ok()) return lists->read_fault();
        return {xbase::ErrorKind::kNotFound, "The salary list is no longer there."};
    }
    // Copied while the header is the current record: deleting the lines may move this table, and
    // the ledger step needs these values.
    const Date acc_date = storage::field_date(*lists, "acc_date");
    const std::string vessel = storage::field_text(*lists, "vessel");
    const std::string type = storage::field_text(*lists, "own_chrs");
    const char own_chrs = type.empty() ? kOwnersList : type[0];
    xbase::Result<int> lines = generator.delete_list_lines(kod_crls);
    if (!lines) return step_failed("The lines of the list cannot be deleted", lines.status());
    // An empty date means the list was not accepted. The ledger year comes from the acceptance
    // date, so a list of December 2025 accepted in January 2026 is withdrawn from the 2026 ledger.
    if (!acc_date.empty() && ledger_exists(acc_date.year())) {
        XB_RETURN_IF_ERROR(withdraw_posting(kod_crls, vessel, own_chrs, acc_date));
        // Stays true if the header step below fails, since the ledger entry is already withdrawn
        // by then.
        if (ledger_changed) *ledger_changed = true;
    }
    // The header is sought again, so that delete_current cannot hit whatever record the steps
    // above left current.
    if (!storage::seek_key(*lists, kod_crls)) {
        return {xbase::ErrorKind::kNotFound, "The salary list is no longer there."};
    }
    const xbase::Status header = delete_current(lists);
    if (!header.ok()) return step_failed("The header of the list cannot be deleted", header);
    storage::D_REC("CREWLS");
    return work.finish();
}

xbase::Status delete_line(const std::string& kod_crew, const std::string& year) {
    TableHandle lines("CREWLIST", "kod_crew", TableHandle::kOwnHandle, year);
    TableHandle salary("SALARY", "kod_crew2", TableHandle::kOwnHandle, year);
    if (!lines || !salary) {
        return {xbase::ErrorKind::kNotFound, "The lines of " + year + " cannot be opened."};
    }
    if (!storage::seek_key(*lines, kod_crew) ||
        storage::field_text(*lines, "kod_crew") != kod_crew) {
        return {xbase::ErrorKind::kNotFound, "The line is no longer there."};
    }
    // Read before the line is deleted, because the amount refresh at the end needs the list's
    // code.
    const std::string kod_crls = storage::field_text(*lines, "kod_crls");
    // The items first: a stop half-way leaves the line, never an item without it.
    bool items = false;
    // Each turn seeks the key afresh instead of skipping on, so the loop relies on a deleted item
    // no longer being found.
    while (storage::seek_key(*salary, kod_crew) &&
           storage::field_text(*salary, "kod_crew") == kod_crew) {
        const xbase::Status st = delete_current(salary);
        if (!st.ok()) return step_failed("The items of the line cannot be deleted", st);
        items = true;
    }
    if (items) storage::D_REC("SALARY");
    // A line that has disappeared in the meantime counts as deleted.
    if (!storage::seek_key(*lines, kod_crew)) return {};
    const xbase::Status st = delete_current(lines);
    if (!st.ok()) return step_failed("The line cannot be deleted", st);
    storage::D_REC("CREWLIST");
    // Comes last so that the new amount is worked out without the line; a failure here is returned
    // although the line is already gone.
    return refresh_list_amount(kod_crls, year);
}

std::string seaman_given_name(const std::string& kod_man) {
    Lookup seamen("SEAMANS", "kod_man", "kod_man");
    return seamen.find(kod_man) ? seamen.field("giv_name") : std::string();
}

// Lookup would trim the field, so the table is read directly and the number keeps its stored
// blanks.
std::string rank_number(const std::string& position) {
    storage::TableHandle ranks("POSITION", "kod", TableHandle::kOwnHandle);
    if (!ranks || util::blank(position) || !storage::seek_key(*ranks, position) ||
        storage::field_text(*ranks, "kod") != position) {
        return {};
    }
    return storage::field_text(*ranks, "numb");
}

}  // namespace salary
