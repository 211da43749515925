#include "refs/ref_lookup.h"

#include "refs/table_handle.h"

namespace refs {
namespace {

RefLookup row(const char* table, const char* by_code, const char* by_name, const char* code,
              const char* name, int len_code) {
    RefLookup r;
    r.bd_kls = table;
    r.ali_kls = table;
    r.ordc_kls = by_code;
    r.ordn_kls = by_name;
    r.kls_code = code;
    r.kls_name = name;
    r.len_code = len_code;
    return r;
}

bool starts_with(const std::string& id, const char* prefix) {
    return id.rfind(prefix, 0) == 0;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::optional<RefLookup> ref_case_nkl(const std::string& id) {
    if (starts_with(id, "V_NSEAM"))
        return row("SEAMANS", "KOD_MAN", "FAM_NAME", "kod_man", "fam_name", 4);
    if (starts_with(id, "V_NPOSIT")) return row("POSITION", "KOD", "NAME", "kod", "name", 4);
    if (starts_with(id, "V_NSL")) return row("SALTYP", "kod_typ", "name", "kod_typ", "name_typ", 4);
    if (starts_with(id, "V_NTYP")) {
        RefLookup r = row("MTYPCREW", "typ", "acc_name", "typ", "acc_name", 4);
        const char last = id.back();
        if (last == 'P' || last == 'D') r.filter = std::string("'") + last + "'$razdel";
        return r;
    }
    if (starts_with(id, "V_NSHIP")) {
        RefLookup r = row("VESSEL", "SHIPFILE", "SHIPFILE", "shipname", "shipname", 20);
        r.ali_kls = "SHIPFILE";
        return r;
    }
    if (starts_with(id, "V_NFIRM")) return row("FIRM", "FKEY", "NAME", "fkey", "name", 4);
    if (starts_with(id, "V_NPORTS"))
        return row("PORTS", "PORTS", "PORTS2", "kod_port", "name_port", 4);
    if (starts_with(id, "V_NSTRAN")) {
        return row("KLASVAL", "KOD_COUNT", "NAME_COUNT", "kod_count", "name_count", 2);
    }
    if (starts_with(id, "V_NVAL"))
        return row("KLASVAL", "KOD_VAL", "KOD_VAL", "kod_val", "kod_val", 3);
    if (starts_with(id, "V_NFIXT")) return row("CREWFIXT", "kod_f", "vessel", "kod_f", "vessel", 4);
    if (starts_with(id, "V_NOILTYPE")) return row("OILTYPE", "", "", "kod", "kod", 4);
    return std::nullopt;
}

std::string unknown_lookup_message(const std::string& id) {
    return "<ref_call.init> ERROR!! reference id not founded! " + id;
}

std::string check_ref(const RefLookup& lookup, std::string value, const std::string& what) {
    const bool by_name = what == "cd";
    if (by_name && blank(value)) return "    ";
    // A handle of the lookup's own: an open table of the screen keeps its order, filter and
    // position.
    TableHandle handle(lookup.bd_kls, TableHandle::Mode::kOwnHandle);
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
        auto sought = table.seek(xbase::ExprValue::Char(value));
        found = sought.ok() && *sought;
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
