/*
 * Keeps a map from area numbers to open tables with their aliases, and copies records between a
 * table and a list of named values in memory. An area without a map entry is free, and a search by
 * alias first finds the number, then uses the map. Opening goes in a fixed order: close what the
 * area held, settle the alias, open the file, store the entry. The record copy writes back by
 * field name, so the table written need not be the one that was read.
 */
#include "workspace.h"

#include <cctype>

#include "names.h"

namespace xbase {
namespace {

// Cuts at the last dot after the last '/', so "data/ship.old.dbf" gives SHIP.OLD. A leading dot
// does not start an extension: ".dbf" stays whole.
std::string base_name_alias(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return upper_ascii(name);
}

}  // namespace

Result<std::string> Workspace::open(int area, const std::string& path, const OpenOptions& options,
                                    std::string_view alias, bool keep_selection) {
    if (area < 1 || area > kMaxArea) {
        return Status{ErrorKind::kInvalidArgument,
                      "work area " + std::to_string(area) + " does not exist"};
    }
    // Closing first frees the area's own alias, so the same file can be reopened here under the
    // same name. Once this has run, a failure further down leaves the area empty.
    XB_RETURN_IF_ERROR(close(area));
    std::string name = alias.empty() ? base_name_alias(path) : upper_ascii(alias);
    auto holder = area_of(name);
    if (holder && *holder != area) {
        // An alias the caller asked for is refused on a clash, while a derived one gives way:
        // ship.dbf opened in area 3 while area 1 holds SHIP becomes W3.
        if (!alias.empty()) {
            return Status{ErrorKind::kInvalidArgument, "the alias " + name + " is already in use"};
        }
        name = "W" + std::to_string(area);
    }
    OpenOptions with_env = options;
    // An Env named in the caller's options wins over the one set on the workspace.
    if (!with_env.env) with_env.env = env_;
    auto table = Table::open(path, with_env);
    if (!table) return table.status();
    areas_[area] = Area{name, std::move(*table)};
    if (!keep_selection) selected_ = area;
    return name;
}

Status Workspace::close(int area) {
    auto it = areas_.find(area);
    if (it == areas_.end()) return {};
    // The status is taken before the erase destroys the table. The entry goes even when closing
    // fails, which is also what lets the loop in close_all come to an end.
    Status st = it->second.table->close();
    areas_.erase(it);
    return st;
}

Status Workspace::close_all() {
    Status first;
    while (!areas_.empty()) {
        Status st = close(areas_.begin()->first);
        // Later failures are dropped, but the remaining areas are still closed.
        if (first.ok() && !st.ok()) first = st;
    }
    return first;
}

std::optional<int> Workspace::area_of(std::string_view alias) const {
    for (const auto& [n, a] : areas_) {
        if (same_name(a.alias, alias)) return n;
    }
    return std::nullopt;
}

std::string Workspace::alias_of(int area) const {
    auto it = areas_.find(area);
    return it == areas_.end() ? std::string() : it->second.alias;
}

Table* Workspace::table(int area) {
    auto it = areas_.find(area);
    return it == areas_.end() ? nullptr : it->second.table.get();
}

Table* Workspace::table(std::string_view alias) {
    auto area = area_of(alias);
    return area ? table(*area) : nullptr;
}

Status Workspace::select(std::string_view alias) {
    auto area = area_of(alias);
    // An unknown alias leaves the selection as it was.
    if (!area) return {ErrorKind::kNotFound, "the alias " + upper_ascii(alias) + " is not found"};
    selected_ = *area;
    return {};
}

int Workspace::lowest_free_area(int from) const {
    // A start below 1 is raised to 1, and one above kMaxArea skips the loop. The 0 returned then
    // is no valid area, so it can stand for "none free".
    for (int a = std::max(from, 1); a <= kMaxArea; ++a) {
        if (!used(a)) return a;
    }
    return 0;
}

int Workspace::highest_free_area() const {
    for (int a = kMaxArea; a >= 1; --a) {
        if (!used(a)) return a;
    }
    return 0;
}

Result<MemoryRecord> MemoryRecord::scatter(Table& table) {
    MemoryRecord m;
    const auto& fields = table.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].is_memo() || fields[i].is_hidden()) continue;
        auto v = table.get(static_cast<int>(i));
        // One unreadable field gives up the whole copy, so a caller gets no partly filled record.
        if (!v) return v.status();
        m.props_.emplace_back(fields[i].name, std::move(*v));
    }
    return m;
}

Status MemoryRecord::gather(Table& table) const {
    // Every value is tried on its field first, so that a value the field cannot take leaves the
    // record as it was rather than half written.
    std::string scratch;
    for (const auto& [name, value] : props_) {
        auto i = table.field_index(name);
        // Properties that name no field of this table are passed over in both loops, so extra ones
        // added through set do not stop the write.
        if (!i) continue;
        const FieldDef& field = table.fields()[static_cast<size_t>(*i)];
        if (field.is_memo()) continue;
        scratch.assign(static_cast<size_t>(field.width), ' ');
        XB_RETURN_IF_ERROR(encode_field(field, value, scratch.data(), table.path()));
    }
    for (const auto& [name, value] : props_) {
        auto i = table.field_index(name);
        if (!i || table.fields()[static_cast<size_t>(*i)].is_memo()) continue;
        XB_RETURN_IF_ERROR(table.put(*i, value));
    }
    return {};
}

bool MemoryRecord::has(std::string_view name) const {
    return find(name) != nullptr;
}

// The pointer leads into props_, so a later set that appends a property can invalidate it.
const Value* MemoryRecord::find(std::string_view name) const {
    for (const auto& [n, v] : props_) {
        if (same_name(n, name)) return &v;
    }
    return nullptr;
}

Result<Value> MemoryRecord::get(std::string_view name) const {
    if (const Value* v = find(name)) return *v;
    return Status{ErrorKind::kNotFound, "the memory record has no property " + upper_ascii(name)};
}

// An existing property keeps its place and its stored spelling; a new one goes to the end in upper
// case.
void MemoryRecord::set(std::string_view name, Value value) {
    for (auto& [n, v] : props_) {
        if (same_name(n, name)) {
            v = std::move(value);
            return;
        }
    }
    props_.emplace_back(upper_ascii(name), std::move(value));
}

}  // namespace xbase
