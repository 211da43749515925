// What the money tests compare: a year's salary lists as values (codes left out), with every
// fault of a half-made month counted, and copies of one demo installation whose settings name
// their own folders.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/xbase/table.h"
#include "support/test_support.h"
#include "util/text.h"

namespace money_testing {
namespace fs = std::filesystem;

inline std::string text(xbase::Table& t, const char* field) {
    auto v = t.get(field);
    if (!v.ok()) return "?";
    if (v->number()) return v->number()->to_string(2);
    return v->text();
}

// The year's lists as values (codes left out), with every fault counted: blank or unfinished
// headers, lines without a header, items without a line.
inline std::string month_of(const fs::path& year_dir) {
    auto lists = xbase::Table::open((year_dir / "crewls.dbf").string(), {.read_only = true});
    auto lines = xbase::Table::open((year_dir / "crewlist.dbf").string(), {.read_only = true});
    auto items = xbase::Table::open((year_dir / "salary.dbf").string(), {.read_only = true});
    if (!lists.ok() || !lines.ok() || !items.ok()) return "tables cannot be opened";
    std::map<std::string, std::string> header_of;  // kod_crls -> vessel and amount
    std::vector<std::string> faults;
    for (auto st = (*lists)->go_top(); st.ok() && !(*lists)->eof(); st = (*lists)->skip()) {
        xbase::Table& t = **lists;
        if (t.deleted()) continue;
        auto amount = t.get("amount");
        if (util::blank(text(t, "kod_crls"))) faults.push_back("blank header");
        if (!amount.ok() || !amount->number()) faults.push_back("unfinished list");
        header_of[text(t, "kod_crls")] =
            text(t, "vessel") + " " +
            (amount.ok() && amount->number() ? amount->number()->to_string(2)
                                             : std::string("blank"));
    }
    std::map<std::string, std::string> line_of;            // kod_crew -> kod_crls
    std::map<std::string, std::vector<std::string>> rows;  // kod_crew -> its row's parts
    for (auto st = (*lines)->go_top(); st.ok() && !(*lines)->eof(); st = (*lines)->skip()) {
        xbase::Table& l = **lines;
        if (l.deleted()) continue;
        const std::string kod_crls = text(l, "kod_crls");
        if (!header_of.count(kod_crls)) faults.push_back("line without its list");
        line_of[text(l, "kod_crew")] = kod_crls;
        rows[text(l, "kod_crew")] = {text(l, "kod_man") + text(l, "period") + text(l, "amount")};
    }
    for (auto st = (*items)->go_top(); st.ok() && !(*items)->eof(); st = (*items)->skip()) {
        xbase::Table& s = **items;
        if (s.deleted()) continue;
        const std::string kod_crew = text(s, "kod_crew");
        if (!line_of.count(kod_crew)) {
            faults.push_back("item without its line");
            continue;
        }
        rows[kod_crew].push_back(text(s, "kod_typ") + "=" + text(s, "amount"));
    }
    std::multiset<std::string> lists_shown;
    std::map<std::string, std::multiset<std::string>> lines_of_list;
    for (auto& [kod_crew, parts] : rows) {
        std::sort(parts.begin() + 1, parts.end());
        std::string row;
        for (const std::string& p : parts) row += p + "|";
        lines_of_list[line_of[kod_crew]].insert(row);
    }
    std::multiset<std::string> whole;
    for (const auto& [kod_crls, header] : header_of) {
        std::string list = header + ":";
        for (const std::string& row : lines_of_list[kod_crls]) list += "\n  " + row;
        whole.insert(list);
    }
    std::sort(faults.begin(), faults.end());
    std::string out;
    for (const std::string& f : faults) out += "FAULT " + f + "\n";
    for (const std::string& l : whole) out += l + "\n";
    return out;
}

// A copy of the installation `base` in `dir` whose settings name the copy's own folders.
inline fs::path copy_installation(const fs::path& base, const fs::path& dir) {
    fs::remove_all(dir);
    fs::copy(base, dir, fs::copy_options::recursive);
    const auto stored = [](const fs::path& p) {
        std::string s = p.string();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    };
    const fs::path settings = dir / "TIDVARN7.mem";
    std::string text = testing_support::read_file(settings.string());
    for (size_t at; (at = text.find(stored(base))) != std::string::npos;)
        text.replace(at, stored(base).size(), stored(dir));
    testing_support::write_file(settings.string(), text);
    return dir;
}

}  // namespace money_testing
