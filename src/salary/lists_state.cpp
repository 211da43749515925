/*
 * Works out the state of the salary lists screen as plain values: the functions that change it
 * take a ListsState and return the altered copy. The chosen code and its list state belong
 * together, so a new type or year clears both, and the refusals check both.
 */
#include "salary/lists_state.h"

#include "salary/generation.h"
#include "storage/years.h"
#include "util/text.h"

namespace salary {

ListsState initial_lists_state(const std::string& cur_year, int payments_year) {
    ListsState s;
    s.year = payments_year != 0 ? std::to_string(payments_year) : cur_year;
    return s;
}

ListsControls controls_of(const ListsState& s, const std::string& vessel,
                          const Currencies& currencies, Date today) {
    ListsControls c;
    c.caption = "Salary Lists << " + util::trim(vessel) + " >>";
    c.type_names = {"OWNER'S (" + currencies.base + ")", "CHARTERER'S",
                    "OWNER'S (" + currencies.national + ")"};
    c.currency = list_currency(s.own_chrs, currencies);
    c.last_year = today.year();
    return c;
}

ListsState choose_type(ListsState s, char own_chrs) {
    s.own_chrs = own_chrs;
    s.kod_crls.clear();
    s.list.reset();
    return s;
}

ListsState choose_language(ListsState s, records::Language language) {
    s.language = language;
    return s;
}

ListsState make_current(ListsState s, const std::string& kod_crls) {
    s.kod_crls = kod_crls;
    // Reads with s.year, so the year must be set before a list is made current.
    s.list = kod_crls.empty() ? std::nullopt : read_list_state(kod_crls, s.year);
    return s;
}

ListsState change_year(ListsState s, int nyear, Date today) {
    const std::string year = std::to_string(nyear);
    // Choosing the same year returns early and so keeps the selected list.
    if (year == s.year || nyear < kFirstListsYear || nyear > today.year()) return s;
    // Comes before any change, so a failure leaves the old year and its list in place.
    if (!storage::NEW_YEAR(year)) return s;
    s.year = year;
    s.kod_crls.clear();
    s.list.reset();
    return s;
}

std::string add_list_refusal(const std::string& vessel) {
    return util::blank(vessel) ? kSelectVessel : "";
}

std::string add_line_refusal(const ListsState& s) {
    return s.kod_crls.empty() || !s.list ? kSelectPeriod : "";
}

std::string generate_refusal(const ListsState& s) {
    if (s.kod_crls.empty() || !s.list) return {};
    // An unfinished list may be generated again although it already has lines.
    return list_has_lines(s.kod_crls, s.year) && !s.list->unfinished ? kListNotEmpty : "";
}

}  // namespace salary
