#include "refs/ref_lookup.h"

#include <algorithm>

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {

std::string unknown_lookup_message(const std::string& id) {
    return "<ref_call.init> ERROR!! reference id not founded! " + id;
}

// Gives the upper-case, capitalised and typed forms in that order, without repeats. "Odessa"
// yields "ODESSA" and "Odessa", while "oDessa" yields three forms.
std::vector<std::string> search_forms(std::string_view typed, const util::CodePage& page) {
    std::vector<std::string> forms;
    const auto add = [&forms](std::string form) {
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    };
    add(page.upper(typed));
    std::string title = page.lower(typed);
    // Only the first byte is raised, so "new york" becomes "New york".
    if (!title.empty()) title[0] = static_cast<char>(page.upper(static_cast<uint8_t>(title[0])));
    add(title);
    add(std::string(typed));
    return forms;
}

namespace {

// The record whose searched field holds `value` (padded to the field), through the tag or by
// reading the table; the table stands on it when found.
bool find_value(xbase::Table& table, const std::string& tag, int searched_index,
                std::string value) {
    const int width = table.fields()[static_cast<size_t>(searched_index)].width;
    // Padding makes the match cover the whole field: "AB" in a field of width 5 is searched as
    // "AB" and three blanks, so "ABC" does not match.
    if (value.size() < static_cast<size_t>(width)) value.resize(static_cast<size_t>(width), ' ');
    if (!tag.empty() && table.set_order(tag).ok()) {
        return storage::seek_key(table, value);
    }
    // Reached when there is no tag or it cannot be set; the table is then read record by record.
    for (auto s = table.go_top(); s.ok() && !table.eof(); s = table.skip(1)) {
        auto field = table.get(searched_index);
        if (field.ok() && field->text().compare(0, value.size(), value) == 0) return true;
    }
    return false;
}

// The record whose searched field holds `value` in any case ("voyage bonus" for "Voyage
// Bonus"), read through the table: the last resort after the forms the tag can seek.
bool find_ignoring_case(xbase::Table& table, int searched_index, const std::string& value,
                        const util::CodePage& page) {
    const std::string wanted = page.upper(util::trim(value));
    for (auto s = table.go_top(); s.ok() && !table.eof(); s = table.skip(1)) {
        auto field = table.get(searched_index);
        if (field.ok() && page.upper(util::trim(field->text())) == wanted) return true;
    }
    return false;
}

}  // namespace

std::string check_ref(const RefLookup& lookup, std::string value, const std::string& what) {
    const bool by_name = what == "cd";
    if (by_name && util::blank(value)) return "    ";
    // A handle of the lookup's own: an open table of the screen keeps its order, filter and
    // position.
    storage::TableHandle handle(lookup.bd_kls, storage::TableHandle::Mode::kOwnHandle);
    if (!handle) return {};
    xbase::Table& table = *handle.table();
    const std::string& searched = by_name ? lookup.kls_name : lookup.kls_code;
    const std::string& answered = by_name ? lookup.kls_code : lookup.kls_name;
    const auto searched_index = table.field_index(searched);
    const auto answered_index = table.field_index(answered);
    if (!searched_index || !answered_index) return {};
    const int answer_width = table.fields()[static_cast<size_t>(*answered_index)].width;
    const std::string not_found(static_cast<size_t>(answer_width), ' ');
    if (!lookup.filter.empty() && !table.set_filter(lookup.filter).ok()) return not_found;
    const std::string& tag = by_name ? lookup.ordn_kls : lookup.ordc_kls;
    bool found = false;
    if (by_name) {
        for (const std::string& form :
             search_forms(util::trim_right(value), util::tables_code_page())) {
            if ((found = find_value(table, tag, *searched_index, form))) break;
        }
        if (!found) {
            found = find_ignoring_case(table, *searched_index, value, util::tables_code_page());
        }
    } else {
        found = find_value(table, tag, *searched_index, value);
    }
    if (!found) return not_found;
    auto answer = table.get(*answered_index);
    return answer.ok() ? answer->text() : not_found;
}

}  // namespace refs
