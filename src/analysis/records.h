// What the analysis reads: the salary lists, their lines and the payments of the year folders a
// period touches, and the registers the reports name things from. Every table is read once per
// year folder in record order (Table::scan) and put in the order of the tag the report walks, so
// that ten years of lists read in one pass each. Texts and codes are table bytes, trailing blanks
// removed; nothing here writes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/decimal.h"
#include "platform/xbase/status.h"

namespace analysis {

using xbase::Date;
using xbase::Decimal;

// The year folders a report of FROM to TILL reads: from the year before FROM's year to the year
// after TILL's, those whose folder holds `table_file` ("crewls.dbf", "exp_crew.dbf"), in order.
std::vector<std::string> years_read(Date from, Date till, const std::string& table_file);

// A salary list header (CREWLS).
struct ListRecord {
    std::string kod_crls;
    std::string vessel;
    char own_chrs = ' ';  // 'O', 'F', 'D'
    int type_list = 1;    // 1 calendar month, 2 free period
    int nmonth = 0;
    int nyear = 0;
    Date date_ls;
    Date dat_from;
    Date dat_till;
    Date acc_date;
    Decimal acc_amo;
    Decimal acc_roe;
    Decimal acc_amodm;
};

// A salary list line (CREWLIST).
struct LineRecord {
    std::string kod_crls;
    std::string kod_man;
    std::string position;
    std::string numb;
    Decimal amount;
    Decimal ds_dis;
    std::string rem;     // read only where asked for
    uint32_t recno = 0;  // the record's number in the table
};

// A payment (EXP_CREW).
struct PaymentRecord {
    std::string p_vessel;
    char razdel = ' ';
    Date dat_exp;
    std::string typ;
    Decimal amount;
    Decimal amount_dm;
    std::string notes;
};

// The lists of CREWLS of `year` in the order of its tag vessel (vessel + own_chrs + dat_from,
// records of one key in record order). An error when the table cannot be opened.
xbase::Result<std::vector<ListRecord>> read_lists(const std::string& year);

// Which lines of CREWLIST read_lines keeps: those of the lists `lists` (every list when empty),
// and of them only the seaman's when `kod_man` is given; with `remarks`, their rem memo is read.
struct LineChoice {
    std::set<std::string> lists;
    std::string kod_man;
    bool remarks = false;
};
// The lines of `year` by list, each list's lines in the order of the tag kod_crls (numb, then
// kod_man).
xbase::Result<std::map<std::string, std::vector<LineRecord>>> read_lines(const std::string& year,
                                                                         const LineChoice& choice);

// The payments of EXP_CREW of `year` in the order of its tag vessel (p_vessel + razdel +
// dat_exp), notes read.
xbase::Result<std::vector<PaymentRecord>> read_payments(const std::string& year);

// The registers a report names things from.
struct VesselRef {
    std::string namer;
    std::string sowner;
};
struct SeamanRef {
    std::string fam_name, giv_name, famr, givr, fam2r;
};
struct PaymentItem {
    std::string acc_name;
    char kuda = ' ';   // 'D' debit, 'C' credit
    char r_kod = ' ';  // 'O' owner, 'F' charterer, 'C' captain
};
struct References {
    std::map<std::string, VesselRef> vessels;   // by shipname
    std::map<std::string, SeamanRef> seamen;    // by kod_man
    std::map<std::string, std::string> ranks;   // POSITION.name by kod
    std::map<std::string, PaymentItem> items;   // MTYPCREW by typ
    std::map<std::string, std::string> owners;  // FIRM.namer by fkey
};
// What is there of the registers; a register that cannot be opened is left empty.
References read_references();

}  // namespace analysis
