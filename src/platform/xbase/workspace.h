// Work areas: the numbered slots in which tables are open under aliases, and the selected one.
//
// A table opened without an alias takes its file's base name in upper case (shipfile.dbf ->
// SHIPFILE); when another area already uses that alias, it takes "W" + its area number.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"
#include "table.h"
#include "value.h"

namespace xbase {

class Workspace {
  public:
    static constexpr int kMaxArea = 32767;

    // Opens `path` in `area` (closing what the area held), under `alias` when given. Returns the
    // alias the table is open under. The area becomes selected unless `keep_selection`.
    Result<std::string> open(int area, const std::string& path, const OpenOptions& options = {},
                             std::string_view alias = {}, bool keep_selection = false);
    Status close(int area);
    Status close_all();
    // The Env of the tables opened here whose options name none (null: default_env()).
    void set_env(Env* env) { env_ = env; }

    bool used(int area) const { return areas_.count(area) > 0; }
    // The area whose alias is `alias` (case-insensitive), or nullopt.
    std::optional<int> area_of(std::string_view alias) const;
    std::string alias_of(int area) const;
    Table* table(int area);
    Table* table(std::string_view alias);

    int selected() const { return selected_; }
    void select(int area) { selected_ = area; }
    Status select(std::string_view alias);
    Table* selected_table() { return table(selected_); }

    // The lowest area from `from` upward that holds no table.
    int lowest_free_area(int from = 1) const;
    // The highest area that holds no table.
    int highest_free_area() const;

  private:
    struct Area {
        std::string alias;
        std::unique_ptr<Table> table;
    };
    std::map<int, Area> areas_;
    int selected_ = 1;
    Env* env_ = nullptr;
};

// An object named after a table's alias with one property per non-memo field: editors bind to it,
// and saving writes every property back into the record.
class MemoryRecord {
  public:
    // Copies the current record's non-memo fields (blank values at end of file).
    static Result<MemoryRecord> scatter(Table& table);
    // Writes every property that names a field of the table into its current record.
    Status gather(Table& table) const;

    bool has(std::string_view name) const;
    const Value* find(std::string_view name) const;
    Result<Value> get(std::string_view name) const;
    void set(std::string_view name, Value value);
    const std::vector<std::pair<std::string, Value>>& properties() const { return props_; }

  private:
    std::vector<std::pair<std::string, Value>> props_;  // field names as stored, in field order
};

}  // namespace xbase
