// The entries that accepted salary lists post into the payments ledger (EXP_CREW). The ledger has
// one writer: the salary lists call these to post, update and delete their entry, so that a list
// and its entry agree after any failure and any retry.
//
// A list's entry is found by the list's code (kod_crls) among the vessel's entries of the
// section, never taken on trust from the header alone: posting again after a failure updates the
// entry it made instead of adding a second one.
#pragma once

#include <optional>
#include <string>

#include "pays/ledger.h"

namespace pays {

// What an accepted list posts.
struct ListPosting {
    std::string kod_crls;
    std::string vessel;  // as stored
    char section = kPayments;
    char r_kod = 'O';   // whose account: 'O' owner, 'F' charterer
    std::string notes;  // written to a new entry only
    std::string cur;
    Date dat_exp;  // the acceptance date; its year is the ledger's
    Decimal amount;
    Decimal amount_dm;
    Decimal roe;
};

// True when the year folder of `year` holds a payments ledger (exp_crew.dbf).
bool ledger_exists(int year);

// The payment type a list posts: the first MTYPCREW record, in the register's order, of a debit
// ("D") of the account `r_kod` whose sections contain `section`; empty when there is none.
std::string list_payment_type(char section, char r_kod);

// The code of the list's entry in EXP_CREW of `year`, if it has one.
xbase::Result<std::optional<std::string>> find_list_entry(const std::string& kod_crls,
                                                          const std::string& vessel, char section,
                                                          const std::string& year);

// Posts the list into EXP_CREW of its acceptance date's year: updates its entry when it has one
// (its type and notes stay as first written), else appends a new one whole with a fresh "EXPC"
// code and the list's payment type. Returns the entry's code. Refused when the ledger cannot be
// opened, no payment type fits the list, or the entry cannot be locked or written.
xbase::Result<std::string> post_list(const ListPosting& posting);

// Deletes the list's entry from EXP_CREW of `year` under its lock and notes the deletion; ok
// when the list has no entry there or the year has no ledger.
xbase::Status delete_list_entry(const std::string& kod_crls, const std::string& vessel,
                                char section, const std::string& year);

}  // namespace pays
