/*
 * Reads a salary list from its tables and lays it out twice: as text rows for the printed form and
 * as bookmarks and cells for the Word document. Both go through read_lines, which gathers each
 * crew line with its salary items, and through the Lookup helpers, which turn codes into names.
 * Text read from the tables stays in their code page until page.to_utf8 is applied, just before it
 * goes into a row, cell or bookmark. A table that cannot be opened or a code that is not found
 * gives empty rows or names, not an error.
 */
#include "salary/printout.h"

#include <algorithm>
#include <functional>

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/dates.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

// The vessel name is padded to this width before the ship is looked up, because Lookup::find
// compares the key field with the code as a whole string, trailing blanks included.
constexpr size_t kVesselWidth = 20;
constexpr const char* kLineBreak = "\r\n";  // strend

// Joins the non-empty parts with single blanks.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// The looked-up record's field, or empty when the code is not found.
class Lookup {
  public:
    Lookup(const char* logical, const char* tag, const char* key_field)
        : table_(logical, tag, TableHandle::kOwnHandle), key_field_(key_field) {}
    // Moves the table to the record of `code`; true only when the key field there equals the whole
    // code, so a seek that stops at a near match does not count. A table that did not open or an
    // empty code is answered before any seek.
    bool find(const std::string& code) {
        return table_ && !code.empty() && storage::seek_key(*table_.table(), code) &&
               storage::field_text(*table_.table(), key_field_) == code;
    }
    // Reads from the record the last successful find() stopped on. Call it only after find()
    // returned true: the table is used here without checking that it opened.
    std::string field(const char* name) {
        return util::trim(storage::field_text(*table_.table(), name));
    }

  private:
    TableHandle table_;
    const char* key_field_;
};

// The line's fields and items as both printouts read them.
struct PrintedItem {
    std::string kod_typ;
    xbase::Decimal amount;
};
struct PrintedLine {
    std::string kod_man, position, period, notes;
    int work = 0;
    xbase::Decimal ds_dis, rating, bonus, amount;
    std::vector<PrintedItem> items;
};

// Joins the list's lines in CREWLIST with their items in SALARY through kod_crew. If either table
// does not open or the list has no lines, the result is empty, and the two cases look the same to
// the callers.
std::vector<PrintedLine> read_lines(const std::string& kod_crls, const std::string& year) {
    std::vector<PrintedLine> lines;
    TableHandle crew("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    TableHandle salary("SALARY", "kod_crew", TableHandle::kOwnHandle, year);
    if (!crew || !salary || !storage::seek_key(*crew.table(), kod_crls)) return lines;
    xbase::Table& t = *crew.table();
    // The tag order keeps the lines of one list together, so the walk runs from the record sought
    // until the first record of another list.
    for (; !t.eof() && storage::field_text(t, "kod_crls") == kod_crls; (void)t.skip()) {
        PrintedLine line;
        line.kod_man = storage::field_text(t, "kod_man");
        line.position = storage::field_text(t, "position");
        line.period = storage::field_text(t, "period");
        line.notes = util::trim(storage::field_text(t, "rem"));
        line.work = storage::field_whole(t, "work");
        line.ds_dis = storage::field_number(t, "ds_dis");
        line.rating = storage::field_number(t, "rating");
        line.bonus = storage::field_number(t, "bonus");
        line.amount = storage::field_number(t, "amount");
        const std::string kod_crew = storage::field_text(t, "kod_crew");
        xbase::Table& s = *salary.table();
        if (storage::seek_key(s, kod_crew)) {
            for (; !s.eof() && storage::field_text(s, "kod_crew") == kod_crew; (void)s.skip()) {
                line.items.push_back(
                    {storage::field_text(s, "kod_typ"), storage::field_number(s, "amount")});
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string seaman_name(Lookup& seamen, const std::string& kod_man, records::Language language) {
    if (!seamen.find(kod_man)) return {};
    if (language == records::Language::kRussian) {
        return joined({seamen.field("famr"), seamen.field("givr"), seamen.field("fam2r")});
    }
    return joined({seamen.field("fam_name"), seamen.field("giv_name")});
}

std::string rank_name(Lookup& ranks, const std::string& position, records::Language language) {
    if (!ranks.find(position)) return {};
    return records::name_in(language, ranks.field("NAME"), ranks.field("NAMER"));
}

}  // namespace

// The form names run from 1 to 5, so the count is clamped: 0 gives "SALARY1" and 7 gives
// "SALARY5".
std::string salary_layout(int item_types) {
    return "SALARY" + std::to_string(std::clamp(item_types, 1, 5));
}

SalaryPrint salary_print(const std::string& kod_crls, const std::string& year,
                         records::Language language, const util::CodePage& page) {
    SalaryPrint print;
    Lookup seamen("SEAMANS", "kod_man", "kod_man");
    Lookup ranks("POSITION", "kod", "KOD");
    Lookup types("SALTYP", "kod_typ", "kod_typ");
    std::vector<std::string> distinct;  // item types in the order first met
    int number = 0;
    for (const PrintedLine& line : read_lines(kod_crls, year)) {
        PrintRow row;
        row.texts[0] = util::right_aligned(std::to_string(++number), 3);
        row.texts[1] = page.to_utf8(seaman_name(seamen, line.kod_man, language));
        // Days and period share this one field: 7 days and period "P" give "  7P".
        // salary_print_job cuts it apart again after three characters, so the width here must stay
        // 3.
        row.texts[2] = util::right_aligned(std::to_string(line.work), 3) +
                       page.to_utf8(util::trim(line.period));
        row.texts[3] = page.to_utf8(rank_name(ranks, line.position, language));
        row.texts[7] = line.amount.to_string(2);
        std::string further;
        for (const PrintedItem& item : line.items) {
            auto at = std::find(distinct.begin(), distinct.end(), item.kod_typ);
            if (at == distinct.end()) at = distinct.insert(distinct.end(), item.kod_typ);
            const size_t column = static_cast<size_t>(at - distinct.begin());
            static constexpr size_t kColumnField[] = {4, 5, 8, 9};  // text5, text6, text9, text10
            if (column < 4) {
                row.texts[kColumnField[column]] = item.amount.to_string(2);
            } else {
                // The items past the fourth are named in the list's language too (in English
                // where a type has no Russian name).
                std::string name;
                // An unknown type code leaves the name empty, but the amount is still printed.
                if (types.find(item.kod_typ))
                    name = records::name_in(language, types.field("name_typ"),
                                            types.field("namer_typ"));
                further += page.to_utf8(name) + " " + item.amount.to_string(2) + kLineBreak;
            }
        }
        const std::string notes =
            line.notes.empty() ? std::string() : page.to_utf8(line.notes) + kLineBreak;
        // With a further item "A" of 10.00 and notes "N" the text is "*** A 10.00", a line break,
        // " ***N" and a line break; without further items only the notes remain.
        row.text = further.empty() ? notes : "*** " + further + " ***" + notes;
        print.rows.push_back(std::move(row));
    }
    // The headings can only be filled now, when every line has been seen. A type whose code is not
    // found keeps its column under an empty heading.
    for (size_t i = 0; i < distinct.size() && i < 4; ++i) {
        if (!types.find(distinct[i])) continue;
        print.sal[i] = page.to_utf8(types.field("name_typ"));
        print.salr[i] = page.to_utf8(types.field("namer_typ"));
    }
    // The count itself is not limited to the columns: six types give 6 here, though the layout
    // stays "SALARY5".
    print.item_types = std::max<int>(1, static_cast<int>(distinct.size()));
    print.layout = salary_layout(print.item_types);
    return print;
}

SalaryDocument salary_document(const std::string& kod_crls, const std::string& year,
                               records::Language language, const util::CodePage& page) {
    SalaryDocument doc;
    const bool russian = language == records::Language::kRussian;
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    // A list that is not found returns with no bookmarks at all; make_salary_document takes that
    // as its sign to stop.
    if (!lists || !storage::seek_key(*lists.table(), kod_crls) ||
        storage::field_text(*lists.table(), "kod_crls") != kod_crls) {
        return doc;
    }
    xbase::Table& h = *lists.table();
    const std::string vessel = util::padded(storage::field_text(h, "vessel"), kVesselWidth);
    const xbase::Date date_ls = storage::field_date(h, "date_ls");
    const std::string dat = storage::field_date(h, "dat_from").to_dmy() + "-" +
                            storage::field_date(h, "dat_till").to_dmy();

    Lookup ships("VESSEL", "shipfile", "shipname");
    const bool ship_found = ships.find(vessel);
    Lookup ports("PORTS", "ports", "kod_port");
    // Each call looks the port up afresh, since all four port bookmarks share one Lookup and a
    // find moves it.
    const auto port = [&](const char* field, const char* name_field) {
        return ports.find(storage::field_text(h, field)) ? page.to_utf8(ports.field(name_field))
                                                         : "";
    };
    // salary_print_job picks these values by name, so a name changed here must change there too.
    // The English vessel name comes from the list itself and appears even when the ship is not
    // found.
    doc.bookmarks = {
        {"Vessel_e", page.to_utf8(util::trim(vessel))},
        {"Vessel_r", ship_found ? page.to_utf8(ships.field("shipnamer")) : ""},
        {"port_to", port("port_to", "name_port")},
        {"port_tor", port("port_to", "namer_port")},
        {"port_from", port("port_from", "name_port")},
        {"port_fromr", port("port_from", "namer_port")},
        {"date_ls", date_ls.to_dmy()},
        {"dat", dat},
    };

    Lookup seamen("SEAMANS", "kod_man", "kod_man");
    Lookup ranks("POSITION", "kod", "KOD");
    int number = 0;
    for (const PrintedLine& line : read_lines(kod_crls, year)) {
        std::array<std::string, 8> cells;
        cells[0] = util::right_aligned(std::to_string(++number), 3);
        cells[1] = page.to_utf8(seaman_name(seamen, line.kod_man, language));
        cells[2] = page.to_utf8(rank_name(ranks, line.position, language));
        cells[3] = line.rating.to_field(4, 0);
        cells[4] = line.bonus.to_field(4, 0);
        // A zero leaves the cell empty instead of showing a 0 with its unit.
        if (!line.ds_dis.is_zero()) {
            cells[5] = line.ds_dis.to_field(2, 0) + (russian ? " дн." : " ds");
        }
        cells[6] = page.to_utf8(line.notes);
        cells[7] = line.amount.to_field(12, 2);
        doc.rows.push_back(std::move(cells));
    }
    // An empty list date gives month 0, and the day and year become blanks of their usual width.
    const int month = date_ls.empty() ? 0 : date_ls.month();
    doc.date_bookmarks = {
        {"d_day", date_ls.empty() ? "  " : util::right_aligned(std::to_string(date_ls.day()), 2)},
        {"d_month", std::string(russian ? util::genitive_month_capitalised(month)
                                        : util::english_month(month))},
        {"d_year", date_ls.empty() ? "    " : std::to_string(date_ls.year())},
    };
    return doc;
}

}  // namespace salary
