/*
 * Loads the yearly tables (lists, their lines, payments) and the reference tables into plain
 * records and maps, so that the analysis can work in memory. The yearly readers scan a table in
 * its physical order through a RecordView and restore the index order afterwards by sorting. Memo
 * texts are fetched after the scan, by record number. A yearly table that cannot be opened is an
 * error, while a reference table that cannot be opened just leaves its map empty.
 */
#include "analysis/records.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "platform/xbase/number_field.h"
#include "platform/xbase/table.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/paths.h"
#include "util/text.h"

namespace analysis {

namespace {

// The fields of one scanned record, by the offsets of the table's header.
class RecordView {
  public:
    // Look fields up once with find() before a scan, then call set() for each record. The view
    // copies nothing: what raw() returns is valid only as long as the scanned bytes are, so
    // anything to be kept must be copied into a string.
    explicit RecordView(xbase::Table& table) : table_(table) {}

    // The field's index, or -1 when the table has none of that name.
    int find(std::string_view name) const {
        const std::optional<int> i = table_.field_index(name);
        // The readers below accept -1 and give an empty text, a blank letter, zero or the empty
        // date, so a table lacking a field can still be read.
        return i ? *i : -1;
    }
    void set(std::string_view record) { record_ = record; }

    std::string_view raw(int field) const {
        if (field < 0) return {};
        const xbase::FieldDef& def = table_.fields()[field];
        // A record too short to hold the field reads as if the field were absent, not past its
        // end.
        if (size_t(def.offset + def.width) > record_.size()) return {};
        return record_.substr(def.offset, def.width);
    }
    std::string text(int field) const { return util::trim_right(raw(field)); }
    char letter(int field) const {
        const std::string_view r = raw(field);
        return r.empty() ? ' ' : r[0];
    }
    Decimal number(int field) const {
        if (field < 0) return {};
        const std::optional<Decimal> n =
            xbase::decode_number_field(raw(field), table_.fields()[field].decimals);
        // A number that cannot be decoded counts as zero and does not stop the scan.
        return n && n->valid() ? *n : Decimal();
    }
    // Decimals are cut off, not rounded: 3.9 gives 3.
    int whole(int field) const { return int(number(field).truncated().numerator()); }
    Date date(int field) const {
        const std::optional<Date> d = Date::parse_dtos(raw(field));
        return d.value_or(Date());
    }

  private:
    xbase::Table& table_;
    std::string_view record_;
};

xbase::Status cannot_open(const std::string& file, const std::string& year) {
    return xbase::Status(xbase::ErrorKind::kIo, file + " of " + year + " cannot be opened");
}

// An 8-character DTOS key part: the empty date sorts first, as its blanks do in the index.
std::string dtos_key(Date d) {
    return d.empty() ? std::string(8, ' ') : d.dtos();
}

// The records in the order of their keys, records of one key in their order.
template <typename Record>
std::vector<Record> in_key_order(std::vector<Record> records, std::vector<std::string> keys) {
    // Sorts positions and not the records, so that keys[i] keeps belonging to records[i] while
    // comparing. Keys B, A, A give the order 1, 2, 0, and each record is then moved once. Both
    // vectors must have the same length.
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    for (size_t i : order) sorted.push_back(std::move(records[i]));
    return sorted;
}

}  // namespace

std::vector<std::string> years_read(Date from, Date till, const std::string& table_file) {
    std::vector<std::string> years;
    if (from.empty() || till.empty()) return years;
    // Reaches one year beyond the period on both sides, so that records kept in a neighbouring
    // year's folder are found too: a period within 2025 tries 2024, 2025 and 2026. Years whose
    // folder lacks the table are left out, so the result may have gaps. An empty date at either
    // end gives no years.
    for (int y = from.year() - 1; y <= till.year() + 1; ++y) {
        const std::string year = std::to_string(y);
        const std::string folder = storage::context().year_folder(year);
        const auto path = storage::os_path(storage::join_stored(folder, table_file));
        if (util::find_path_nocase(path)) years.push_back(year);
    }
    return years;
}

xbase::Result<std::vector<ListRecord>> read_lists(const std::string& year) {
    storage::TableHandle lists("CREWLS", "", storage::TableHandle::kOwnHandle, year);
    if (!lists) return cannot_open("crewls.dbf", year);
    xbase::Table& t = *lists;
    RecordView r(t);
    const int kod_crls = r.find("kod_crls"), vessel = r.find("vessel"),
              own_chrs = r.find("own_chrs"), type_list = r.find("type_list"),
              nmonth = r.find("nmonth"), nyear = r.find("nyear"), date_ls = r.find("date_ls"),
              dat_from = r.find("dat_from"), dat_till = r.find("dat_till"),
              acc_date = r.find("acc_date"), acc_amo = r.find("acc_amo"),
              acc_roe = r.find("acc_roe"), acc_amodm = r.find("acc_amodm");
    std::vector<ListRecord> records;
    std::vector<std::string> keys;
    const xbase::Status scanned = t.scan([&](uint32_t, std::string_view bytes) {
        r.set(bytes);
        ListRecord l;
        // Kept with its blanks, because read_lines compares list codes byte for byte; the vessel's
        // name, by contrast, loses its trailing blanks.
        l.kod_crls = std::string(r.raw(kod_crls));
        l.vessel = r.text(vessel);
        l.own_chrs = r.letter(own_chrs);
        l.type_list = r.whole(type_list);
        l.nmonth = r.whole(nmonth);
        l.nyear = r.whole(nyear);
        l.date_ls = r.date(date_ls);
        l.dat_from = r.date(dat_from);
        l.dat_till = r.date(dat_till);
        l.acc_date = r.date(acc_date);
        l.acc_amo = r.number(acc_amo);
        l.acc_roe = r.number(acc_roe);
        l.acc_amodm = r.number(acc_amodm);
        // Padding gives each part of the key a fixed place. Without it "ANNA" followed by the
        // letter O would sort after "ANNA B", since a blank is less than O. The key must be built
        // before the record is moved away on the next line.
        keys.push_back(util::padded(l.vessel, 20) + l.own_chrs + dtos_key(l.dat_from));
        records.push_back(std::move(l));
        return true;
    });
    if (!scanned.ok()) return scanned;
    return in_key_order(std::move(records), std::move(keys));
}

// Groups the lines by list code, each group in index order. An empty `lists` or `kod_man` in the
// choice means no restriction.
xbase::Result<std::map<std::string, std::vector<LineRecord>>> read_lines(const std::string& year,
                                                                         const LineChoice& choice) {
    storage::TableHandle lines("CREWLIST", "", storage::TableHandle::kOwnHandle, year);
    if (!lines) return cannot_open("crewlist.dbf", year);
    xbase::Table& t = *lines;
    RecordView r(t);
    const int kod_crls = r.find("kod_crls"), kod_man = r.find("kod_man"),
              position = r.find("position"), numb = r.find("numb"), amount = r.find("amount"),
              ds_dis = r.find("ds_dis");
    // Lines go to their list's vector as they are read; a list's lines mostly follow each
    // other, so the list looked up last is tried first.
    std::map<std::string, std::vector<LineRecord>> by_list;
    // Points into the map. This stays valid while other lists are added, because std::map does not
    // move its elements.
    std::vector<LineRecord>* current = nullptr;
    std::string current_list;
    // Starts as false to match the empty `current_list`: if the table has no kod_crls field, no
    // change of list is ever seen and all lines are passed over.
    bool current_kept = false;
    const xbase::Status scanned = t.scan([&](uint32_t recno, std::string_view bytes) {
        r.set(bytes);
        const std::string_view list = r.raw(kod_crls);
        if (current_list != list) {
            current_list = std::string(list);
            // The decision is made once per run of lines with the same code and then reused until
            // the code changes.
            current_kept = choice.lists.empty() || choice.lists.contains(current_list);
            current = current_kept ? &by_list[current_list] : nullptr;
            if (current && current->empty()) current->reserve(32);  // a crew's lines
        }
        if (!current_kept) return true;
        // Compared with the raw field, so the chosen code must have the field's full width, blanks
        // included. The list's vector already exists by now and may stay empty; such vectors are
        // removed at the end.
        if (!choice.kod_man.empty() && r.raw(kod_man) != choice.kod_man) return true;
        LineRecord& l = current->emplace_back();
        l.kod_crls = current_list;
        l.kod_man = std::string(r.raw(kod_man));
        l.position = std::string(r.raw(position));
        l.numb = std::string(r.raw(numb));
        l.amount = r.number(amount);
        l.ds_dis = r.number(ds_dis);
        // Remembered so that the remark can be fetched from this record after the scan.
        l.recno = recno;
        return true;
    });
    if (!scanned.ok()) return scanned;
    for (auto& [list, records] : by_list) {
        // The order of the tag kod_crls: numb, then kod_man; lines of one key in record order.
        auto before = [](const LineRecord& a, const LineRecord& b) {
            const int n = a.numb.compare(b.numb);
            return n != 0 ? n < 0 : a.kod_man < b.kod_man;
        };
        // Lines with equal keys count as sorted, so a list already in order costs one pass and no
        // sort.
        if (!std::is_sorted(records.begin(), records.end(), before))
            std::stable_sort(records.begin(), records.end(), before);
        // Remarks are read only on request, since each one needs a move to its record. A failed
        // move ends the whole read with its status.
        if (!choice.remarks) continue;
        for (LineRecord& l : records) {
            XB_RETURN_IF_ERROR(t.go_to(l.recno));
            l.rem = storage::field_text(t, "rem");
        }
    }
    // Lists without a line were not looked up; drop the empty vectors of filtered seamen.
    std::erase_if(by_list, [](const auto& entry) { return entry.second.empty(); });
    return by_list;
}

xbase::Result<std::vector<PaymentRecord>> read_payments(const std::string& year) {
    storage::TableHandle ledger("EXP_CREW", "", storage::TableHandle::kOwnHandle, year);
    if (!ledger) return cannot_open("exp_crew.dbf", year);
    xbase::Table& t = *ledger;
    RecordView r(t);
    const int p_vessel = r.find("p_vessel"), razdel = r.find("razdel"), dat_exp = r.find("dat_exp"),
              typ = r.find("typ"), amount = r.find("amount"), amount_dm = r.find("amount_dm");
    std::vector<PaymentRecord> records;
    std::vector<std::string> keys;
    std::vector<uint32_t> recnos;
    const xbase::Status scanned = t.scan([&](uint32_t recno, std::string_view bytes) {
        r.set(bytes);
        PaymentRecord p;
        p.p_vessel = r.text(p_vessel);
        p.razdel = r.letter(razdel);
        p.dat_exp = r.date(dat_exp);
        p.typ = std::string(r.raw(typ));
        p.amount = r.number(amount);
        p.amount_dm = r.number(amount_dm);
        // Orders by vessel, then section letter, then date, with the name padded for the same
        // reason as in read_lists; undated payments come first within their section.
        keys.push_back(util::padded(p.p_vessel, 20) + p.razdel + dtos_key(p.dat_exp));
        records.push_back(std::move(p));
        recnos.push_back(recno);
        return true;
    });
    if (!scanned.ok()) return scanned;
    // Must run before in_key_order: recnos[i] belongs to records[i] only while the records are
    // still in the order of the scan.
    for (size_t i = 0; i < records.size(); ++i) {
        XB_RETURN_IF_ERROR(t.go_to(recnos[i]));
        records[i].notes = storage::field_text(t, "notes");
    }
    return in_key_order(std::move(records), std::move(keys));
}

// Builds the lookup maps from the tables' codes and names. When a key occurs twice, the later
// record replaces the earlier one.
References read_references() {
    References refs;
    // Visits the records of one table from the top. If a move fails, the loop ends and what was
    // read so far is kept.
    auto each = [](const char* logical, const auto& visit) {
        storage::TableHandle h(logical, storage::TableHandle::kOwnHandle);
        if (!h) return;
        xbase::Table& t = *h;
        for (xbase::Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) visit(t);
    };
    using storage::field_text;
    using storage::field_trimmed;
    each("VESSEL", [&](xbase::Table& t) {
        // Keyed by the trimmed name, because the list and payment records carry vessel names
        // without trailing blanks. The other maps are keyed by codes, which are taken as
        // field_text gives them.
        refs.vessels[field_trimmed(t, "shipname")] =
            VesselRef{field_trimmed(t, "shipnamer"), field_text(t, "sowner")};
    });
    each("SEAMANS", [&](xbase::Table& t) {
        refs.seamen[field_text(t, "kod_man")] = SeamanRef{
            field_trimmed(t, "fam_name"), field_trimmed(t, "giv_name"), field_trimmed(t, "famr"),
            field_trimmed(t, "givr"), field_trimmed(t, "fam2r")};
    });
    each("POSITION",
         [&](xbase::Table& t) { refs.ranks[field_text(t, "kod")] = field_trimmed(t, "name"); });
    each("MTYPCREW", [&](xbase::Table& t) {
        const std::string kuda = field_text(t, "kuda"), r_kod = field_text(t, "r_kod");
        // An empty text becomes a blank letter, since its first character would otherwise be a
        // zero byte; RecordView::letter gives a blank for an absent field in the same way.
        refs.items[field_text(t, "typ")] =
            PaymentItem{field_trimmed(t, "acc_name"), kuda.empty() ? ' ' : kuda[0],
                        r_kod.empty() ? ' ' : r_kod[0]};
    });
    each("FIRM",
         [&](xbase::Table& t) { refs.owners[field_text(t, "fkey")] = field_trimmed(t, "namer"); });
    return refs;
}

}  // namespace analysis
