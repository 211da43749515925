#include "dbc.h"

#include <algorithm>
#include <filesystem>

#include "names.h"
#include "table.h"

namespace xbase {
namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The container's path: the backlink is written on Windows, with backslashes, relative to the
// table's folder (or absolute, then only its file name is looked for beside the table).
std::string container_path(const std::string& table_path, std::string backlink) {
    std::replace(backlink.begin(), backlink.end(), '\\', '/');
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(table_path).parent_path();
    fs::path link(backlink);
    if (link.is_absolute() || (backlink.size() > 1 && backlink[1] == ':'))
        link = fs::path(backlink.substr(backlink.find_last_of('/') + 1));
    return find_case_insensitive((folder / link).lexically_normal().string());
}

// A stored name is the long name cut to 10 characters, or for a second long name with the same
// beginning, cut further and ended with digits (CONTACT_TY, CONTACT_T2).
bool stored_name_of(const std::string& stored, const std::string& long_name) {
    const std::string s = upper_ascii(stored), l = upper_ascii(long_name);
    if (l.substr(0, s.size()) == s) return true;
    size_t stem = s.size();
    while (stem > 0 && s[stem - 1] >= '0' && s[stem - 1] <= '9') --stem;
    return stem > 0 && stem < s.size() && l.substr(0, stem) == s.substr(0, stem);
}

}  // namespace

void apply_container_names(const std::string& table_path, const std::string& backlink,
                           FieldList& fields) {
    if (trimmed(backlink).empty()) return;
    const std::string path = container_path(table_path, trimmed(backlink));
    // A container is read with the table engine, and a damaged one could name a table as its
    // own container: one level only.
    static thread_local bool reading_container = false;
    if (reading_container || !file_exists(path)) return;
    reading_container = true;
    auto dbc = Table::open(path, {.read_only = true, .skip_index = true});
    reading_container = false;
    if (!dbc) return;
    Table& t = **dbc;
    const auto type = t.field_index("OBJECTTYPE"), name = t.field_index("OBJECTNAME"),
               id = t.field_index("OBJECTID"), parent = t.field_index("PARENTID");
    if (!type || !name || !id || !parent) return;
    const std::string table_name = upper_ascii(std::filesystem::path(table_path).stem().string());
    auto text = [&](int field) {
        auto v = t.get(field);
        return v && v->kind() == Value::Kind::kText ? trimmed(v->text()) : std::string();
    };
    auto number = [&](int field) -> std::optional<Decimal> {
        auto v = t.get(field);
        if (!v || v->kind() != Value::Kind::kNumber) return std::nullopt;
        return v->number();
    };
    std::optional<Decimal> table_id;
    std::vector<std::string> names;
    t.set_show_deleted(false);
    for (Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1)) {
        const std::string kind = upper_ascii(text(*type));
        if (!table_id) {
            if (kind == "TABLE" && upper_ascii(text(*name)) == table_name) table_id = number(*id);
            continue;
        }
        if (kind == "FIELD" && number(*parent) == table_id) names.push_back(text(*name));
    }
    std::vector<FieldDef*> visible;
    for (FieldDef& f : fields) {
        if (!f.is_hidden()) visible.push_back(&f);
    }
    if (!table_id || names.size() != visible.size()) return;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!stored_name_of(visible[i]->name, names[i])) return;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > visible[i]->name.size()) visible[i]->long_name = names[i];
    }
}

}  // namespace xbase
