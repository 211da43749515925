// The Salary Lists screen's state and the rules of its controls, without widgets: the year, the
// list type, the current list with its header and the language of the names. The screen keeps
// one ListsState, shows what controls_of gives, and calls these functions on every change.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "salary/lists_view.h"

namespace salary {

inline constexpr int kFirstListsYear = 1992;  // the year spinner's lowest year
inline constexpr const char* kSelectVessel = "Select Vessel, Please ...";
inline constexpr const char* kSelectPeriod = "Select Period, Please ...";
inline constexpr const char* kListNotEmpty = "Crew List Is Not Empty ...";
inline constexpr const char* kClearQuestion = "Do You Want To Clear Crew List ?";

struct ListsState {
    std::string year;               // mYear
    char own_chrs = kOwnersList;    // mOwn_chrs
    std::string kod_crls;           // mKod_crls: the current list, empty for none
    std::optional<ListState> list;  // its header, when it is found
    records::Language language = records::Language::kEnglish;  // chrl

    // mAmount: the current list's amount as last read.
    Decimal amount() const { return list ? list->amount : Decimal(); }
};

// What the controls show.
struct ListsControls {
    std::string caption;                    // "Salary Lists << " + vessel (trimmed) + " >>"
    std::array<std::string, 3> type_names;  // "OWNER'S (USD)", "CHARTERER'S", "OWNER'S (RUB)"
    std::string currency;                   // beside both totals: the list type's currency
    int last_year = 0;                      // the spinner's highest year: this year
};

// The screen as it opens: the working year, or the open payments screen's year (0: none).
ListsState initial_lists_state(const std::string& cur_year, int payments_year);

ListsControls controls_of(const ListsState& s, const std::string& vessel,
                          const Currencies& currencies, Date today);

// A list type button: the type, no current list until the lists are read again.
ListsState choose_type(ListsState s, char own_chrs);
// The language buttons.
ListsState choose_language(ListsState s, records::Language language);
// Makes the list `kod_crls` of the year current (init_exp); empty: none.
ListsState make_current(ListsState s, const std::string& kod_crls);
// change_year(n): a year of the spinner's range other than the screen's makes sure of its
// folder (storage::NEW_YEAR, which may ask to make it); the state with the year in force.
ListsState change_year(ListsState s, int nyear, Date today);

// Why a list cannot be added (ADD of the upper frame), or empty: a vessel must be chosen.
std::string add_list_refusal(const std::string& vessel);
// Why a line cannot be added (ADD of the lower frame), or empty: a list must be current.
std::string add_line_refusal(const ListsState& s);
// Why GENERATE refuses the current list, or empty: a list with lines is not made again, unless
// it was left unfinished.
std::string generate_refusal(const ListsState& s);

}  // namespace salary
