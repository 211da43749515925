#include "salary/printout.h"

#include <algorithm>
#include <functional>

#include "salary/tables.h"
#include "util/dates.h"

namespace salary {

namespace {

constexpr size_t kVesselWidth = 20;
constexpr const char* kLineBreak = "\r\n";  // strend

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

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
        : table_(logical, "", tag), key_field_(key_field) {}
    bool find(const std::string& code) {
        return table_ && !code.empty() && seek(*table_.table(), code) &&
               text_of(*table_.table(), key_field_) == code;
    }
    std::string field(const char* name) { return trimmed(text_of(*table_.table(), name)); }

  private:
    OpenTable table_;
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

std::vector<PrintedLine> read_lines(const std::string& kod_crls, const std::string& year) {
    std::vector<PrintedLine> lines;
    OpenTable crew("CREWLIST", year, "kod_crls");
    OpenTable salary("SALARY", year, "kod_crew");
    if (!crew || !salary || !seek(*crew.table(), kod_crls)) return lines;
    xbase::Table& t = *crew.table();
    for (; !t.eof() && text_of(t, "kod_crls") == kod_crls; (void)t.skip()) {
        PrintedLine line;
        line.kod_man = text_of(t, "kod_man");
        line.position = text_of(t, "position");
        line.period = text_of(t, "period");
        line.notes = trimmed(text_of(t, "rem"));
        line.work = whole_of(t, "work");
        line.ds_dis = number_of(t, "ds_dis");
        line.rating = number_of(t, "rating");
        line.bonus = number_of(t, "bonus");
        line.amount = number_of(t, "amount");
        const std::string kod_crew = text_of(t, "kod_crew");
        xbase::Table& s = *salary.table();
        if (seek(s, kod_crew)) {
            for (; !s.eof() && text_of(s, "kod_crew") == kod_crew; (void)s.skip()) {
                line.items.push_back({text_of(s, "kod_typ"), number_of(s, "amount")});
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string seaman_name(Lookup& seamen, const std::string& kod_man, Language language) {
    if (!seamen.find(kod_man)) return {};
    if (language == Language::kRussian) {
        return joined({seamen.field("famr"), seamen.field("givr"), seamen.field("fam2r")});
    }
    return joined({seamen.field("fam_name"), seamen.field("giv_name")});
}

std::string rank_name(Lookup& ranks, const std::string& position, Language language) {
    if (!ranks.find(position)) return {};
    return ranks.field(language == Language::kRussian ? "NAMER" : "NAME");
}

std::string right(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

std::string salary_layout(int item_types) {
    return "SALARY" + std::to_string(std::clamp(item_types, 1, 5));
}

SalaryPrint salary_print(const std::string& kod_crls, const std::string& year, Language language,
                         const util::CodePage& page) {
    SalaryPrint print;
    Lookup seamen("SEAMANS", "kod_man", "kod_man");
    Lookup ranks("POSITION", "kod", "KOD");
    Lookup types("SALTYP", "kod_typ", "kod_typ");
    std::vector<std::string> distinct;  // item types in the order first met
    int number = 0;
    for (const PrintedLine& line : read_lines(kod_crls, year)) {
        PrintRow row;
        row.texts[0] = right(std::to_string(++number), 3);
        row.texts[1] = page.to_utf8(seaman_name(seamen, line.kod_man, language));
        row.texts[2] = right(std::to_string(line.work), 3) + page.to_utf8(trimmed(line.period));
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
                const std::string name = types.find(item.kod_typ) ? types.field("name_typ") : "";
                further += page.to_utf8(name) + " " + item.amount.to_string(2) + kLineBreak;
            }
        }
        const std::string notes =
            line.notes.empty() ? std::string() : page.to_utf8(line.notes) + kLineBreak;
        row.text = further.empty() ? notes : "*** " + further + " ***" + notes;
        print.rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < distinct.size() && i < 4; ++i) {
        if (!types.find(distinct[i])) continue;
        print.sal[i] = page.to_utf8(types.field("name_typ"));
        print.salr[i] = page.to_utf8(types.field("namer_typ"));
    }
    print.item_types = std::max<int>(1, static_cast<int>(distinct.size()));
    print.layout = salary_layout(print.item_types);
    return print;
}

SalaryDocument salary_document(const std::string& kod_crls, const std::string& year,
                               Language language, const util::CodePage& page) {
    SalaryDocument doc;
    const bool russian = language == Language::kRussian;
    OpenTable lists("CREWLS", year, "kod_crls");
    if (!lists || !seek(*lists.table(), kod_crls) ||
        text_of(*lists.table(), "kod_crls") != kod_crls) {
        return doc;
    }
    xbase::Table& h = *lists.table();
    const std::string vessel = padded(text_of(h, "vessel"), kVesselWidth);
    const xbase::Date date_ls = date_of(h, "date_ls");
    const std::string dat = date_of(h, "dat_from").to_dmy() + "-" + date_of(h, "dat_till").to_dmy();

    Lookup ships("VESSEL", "shipfile", "shipname");
    const bool ship_found = ships.find(vessel);
    Lookup ports("PORTS", "ports", "kod_port");
    const auto port = [&](const char* field, const char* name_field) {
        return ports.find(text_of(h, field)) ? page.to_utf8(ports.field(name_field)) : "";
    };
    doc.bookmarks = {
        {"Vessel_e", page.to_utf8(trimmed(vessel))},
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
        cells[0] = right(std::to_string(++number), 3);
        cells[1] = page.to_utf8(seaman_name(seamen, line.kod_man, language));
        cells[2] = page.to_utf8(rank_name(ranks, line.position, language));
        cells[3] = line.rating.to_field(4, 0);
        cells[4] = line.bonus.to_field(4, 0);
        if (!line.ds_dis.is_zero()) {
            cells[5] = line.ds_dis.to_field(2, 0) + (russian ? " дн." : " ds");
        }
        cells[6] = page.to_utf8(line.notes);
        cells[7] = line.amount.to_field(12, 2);
        doc.rows.push_back(std::move(cells));
    }
    const int month = date_ls.empty() ? 0 : date_ls.month();
    doc.date_bookmarks = {
        {"d_day", date_ls.empty() ? "  " : right(std::to_string(date_ls.day()), 2)},
        {"d_month", std::string(russian ? util::genitive_month_capitalised(month)
                                        : util::english_month(month))},
        {"d_year", date_ls.empty() ? "    " : std::to_string(date_ls.year())},
    };
    return doc;
}

}  // namespace salary
