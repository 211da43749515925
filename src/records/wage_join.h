// The join a wage table is priced by: a wage-table line (TABLIST) names an item line of its charter
// period's agreement (TABTYP), which names a salary item type (SALTYP). The crew screen, the wage
// tables and the salary list generation read the agreement lines and item types here, each once
// however many lines refer to it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/decimal.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "storage/table_handle.h"

namespace records {

// A salary item type (SALTYP); texts as stored, codes padded.
struct ItemType {
    std::string kod_typ;
    std::string name_typ;
    std::string namer_typ;
    int typ_typ = 0;  // an ItemKind
    int numb = 0;     // the order of items in lists
    xbase::Decimal mult;
};

// An item line of a charter period's agreement (TABTYP).
struct AgreementLine {
    std::string kod_line;
    std::string kod_f;
    std::string kod_typ;
    bool isinc = false;  // included in the wage tables
    bool isown = false;  // the owner's item (else the charterer's)
    bool isusd = false;  // paid in the base currency (else in the wage currency)
};

class WageJoin {
  public:
    explicit WageJoin(storage::TableHandle::Mode mode = storage::TableHandle::kUsual);
    // Both tables are open.
    bool ok() const;
    // The agreement line of that code; nullptr when there is none.
    const AgreementLine* line(const std::string& kod_line);
    // The item type of that code (padded to 4 bytes); nullptr when there is none.
    const ItemType* type(const std::string& kod_typ);
    // The agreement line of the period for the item type (codes compared padded to 4 bytes);
    // nullopt when the period's agreement has none.
    std::optional<AgreementLine> period_line(const std::string& kod_f, const std::string& kod_typ);
    // Every agreement line of the period, in item type order (the tag kod_f).
    std::vector<AgreementLine> period_lines(const std::string& kod_f);
    // The first read of either table that failed, or ok: what was read is then not "nothing".
    xbase::Status read_fault() const;

  private:
    storage::TableHandle lines_;
    storage::TableHandle types_;
    std::map<std::string, std::optional<AgreementLine>> known_lines_;
    std::map<std::string, std::optional<ItemType>> known_types_;
};

// The code of the latest wage table of the charter period: the last in the order kod_f + date of
// `tabs` (TABS in its tag kod_f); empty when the period has none.
std::string latest_wage_table(xbase::Table& tabs, const std::string& kod_f);

}  // namespace records
