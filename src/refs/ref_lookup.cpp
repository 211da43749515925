#include "refs/ref_lookup.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {

std::string unknown_lookup_message(const std::string& id) {
    return "<ref_call.init> ERROR!! reference id not founded! " + id;
}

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
    const xbase::FieldDef& searched_field = table.fields()[static_cast<size_t>(*searched_index)];
    const int answer_width = table.fields()[static_cast<size_t>(*answered_index)].width;
    if (value.size() < static_cast<size_t>(searched_field.width)) {
        value.resize(static_cast<size_t>(searched_field.width), ' ');
    }
    const std::string not_found(static_cast<size_t>(answer_width), ' ');
    if (!lookup.filter.empty() && !table.set_filter(lookup.filter).ok()) return not_found;
    const std::string& tag = by_name ? lookup.ordn_kls : lookup.ordc_kls;
    bool found = false;
    if (!tag.empty() && table.set_order(tag).ok()) {
        found = storage::seek_key(table, value);
    } else {
        for (auto s = table.go_top(); s.ok() && !table.eof(); s = table.skip(1)) {
            auto field = table.get(*searched_index);
            if (field.ok() && field->text().compare(0, value.size(), value) == 0) {
                found = true;
                break;
            }
        }
    }
    if (!found) return not_found;
    auto answer = table.get(*answered_index);
    return answer.ok() ? answer->text() : not_found;
}

}  // namespace refs
