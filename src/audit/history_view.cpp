/*
 * Holds the rules of a record's change history as plain functions over a HistoryState value.
 * open_history reads the record's rows once; choosing a field changes the filter alone, and the
 * list and caption are worked out from the full rows, so a filter can be lifted without another
 * read.
 */
#include "audit/history_view.h"

#include "audit/store.h"
#include "util/text.h"

namespace audit {

xbase::Result<HistoryState> open_history(const std::string& table, const std::string& code,
                                         const std::string& what) {
    Filter filter;
    filter.table = table;
    filter.code = code;
    auto rows = read_rows(filter);
    if (!rows.ok()) return rows.status();
    HistoryState state;
    state.table = table;
    state.code = code;
    state.rows = std::move(*rows);
    state.what = util::trim(what);
    return state;
}

std::vector<std::string> field_choices(const HistoryState& state) {
    std::vector<std::string> choices = {kAllFields};
    for (std::string& f : fields_of(state.rows)) choices.push_back(std::move(f));
    return choices;
}

HistoryState choose_field(HistoryState state, const std::string& field) {
    state.field = field == kAllFields ? std::string() : field;
    return state;
}

std::vector<Row> shown_rows(const HistoryState& state) {
    if (state.field.empty()) return state.rows;
    std::vector<Row> rows;
    for (const Row& r : state.rows)
        if (r.field == state.field) rows.push_back(r);
    return rows;
}

std::string history_caption(const HistoryState& state) {
    const size_t n = shown_rows(state).size();
    const std::string record =
        state.what.empty() ? state.table + " " + shown_code(state.table, state.code) : state.what;
    // The test is on all rows, not the shown ones: a chosen field without rows, in a record that
    // has some, gives "0 changes".
    if (state.rows.empty()) return record + ": no changes recorded";
    return record + ": " + std::to_string(n) + (n == 1 ? " change" : " changes");
}

}  // namespace audit
