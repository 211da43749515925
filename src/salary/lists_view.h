// What the salary lists screen shows and deletes: the vessel's lists of one year and one type
// with their period texts, the lines of one list with their names, the header of the current list,
// and the deletions of a list (its lines, items and posted ledger entry) and of one line.
// Names and codes are table bytes; the screen turns them into shown text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "salary/header.h"
#include "salary/printout.h"

namespace salary {

// The period text of the list of lists: " <March 2026>" for a calendar list, " <01.03.2026-
// 31.03.2026>" for a period list.
std::string list_period_text(int type_list, int nyear, int nmonth, Date from, Date till);

// One row of the list of salary lists.
struct ListRow {
    std::string kod_crls;
    Date acc_date;
    std::string period;  // list_period_text
    std::string port;    // the English name of port_to (bytes)
    Decimal acc_amo;     // the accepted amount
};

// The vessel's lists of type `own_chrs` in `year`'s CREWLS, by start date (tag vessel).
std::vector<ListRow> read_lists(const std::string& vessel, char own_chrs, const std::string& year);

// The current list's header as the screen keeps it (init_exp).
struct ListState {
    ListHeader header;
    int nyear = 0;
    int nmonth = 0;
    Date date_ls;
    Decimal amount;
    bool unfinished = false;  // marked as being made: GENERATE makes it whole
    Date acc_date;
    std::string port_to, port_tor, port_from, port_fromr;  // English and Russian port names
    std::string vessel_r;                                  // the vessel's Russian name
    std::string ship_flag;                                 // the flag country's name
};
std::optional<ListState> read_list_state(const std::string& kod_crls, const std::string& year);

// One row of the list of lines, in the order of tag kod_crls (rank number, then seaman).
struct LineRow {
    std::string kod_crew;
    std::string name;  // English: family + " " + given; Russian: family + " " + given + " " +
                       // patronymic (bytes)
    std::string rank;  // " " + the rank's English or Russian name
    Decimal amount;
};
std::vector<LineRow> read_line_rows(const std::string& kod_crls, const std::string& year,
                                    records::Language language);

// Deletes the list with its lines and their items, each record under its lock; when it was
// accepted and the acceptance year has a ledger, its entry there (which may be another year than
// `year`); the header last. Stops at the first step that fails, naming it; deleting again
// finishes the deletion. `ledger_changed` tells whether the ledger was touched.
[[nodiscard]] xbase::Status delete_list(const std::string& kod_crls, const std::string& year,
                                        bool* ledger_changed = nullptr);

// Deletes one line with its items, each under its lock, and writes the list's new amount.
[[nodiscard]] xbase::Status delete_line(const std::string& kod_crew, const std::string& year);

// The seaman's given name (trimmed bytes) and a rank's table number POSITION.numb (3 bytes);
// empty when not found.
std::string seaman_given_name(const std::string& kod_man);
std::string rank_number(const std::string& position);

}  // namespace salary
