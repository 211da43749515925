// The demo's vessels as one description, written by one writer: each of VESSEL, CREWFIXT, TABTYP,
// TABS, TABLIST, SHIPCREW and HISTORY is filled once, whichever case of the demo a vessel is for.
// Everything is named as a clerk would see it (positions, seamen by family name, item types,
// ports); the writer finds the codes in the registers already written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/status.h"

namespace admin::demo {

// The demo's owner, whose every vessel is, and its one charterer.
inline constexpr const char* kOwner = "BALTIC OWNERS LTD";
inline constexpr const char* kCharterer = "NORDIC CHARTERING AS";

// An agreement item of a charter period: the salary item type's name and its flags.
struct AgreedItem {
    std::string type;
    bool isusd = true;  // priced in the base currency
    bool isown = true;  // the owner's
    bool isinc = true;  // included in the wage
};

// A rate of a wage table: the agreement item (by its type's name) and the amount.
struct Rate {
    std::string type;
    std::string amount;
};

// A rank of a wage table: the position's name, its seats and its rates.
struct RankRates {
    std::string position;
    int seats = 1;
    std::vector<Rate> rates;
};

struct CharterPeriod {
    xbase::Date date_f;
    bool chartered = false;  // the demo's charterer is the period's charterer
    std::string wagecur;
    std::vector<AgreedItem> items;
    std::vector<RankRates> ranks;       // empty: no wage table yet
    std::optional<xbase::Date> date_t;  // the wage table's date, when it has one
};

struct Vessel {
    std::string name;
    std::string namer;
    std::string type;
    int dwt = 0;
    int grt = 0;
    std::string flag;
    std::string homeport;    // the port's name
    bool chartered = false;  // the demo's charterer is the vessel's charterer
    std::vector<CharterPeriod> periods;
};

// A seaman's assignment to a vessel, with the entry it leaves in the service history.
struct Assignment {
    std::string vessel;
    std::string seaman;  // family name
    std::string position;
    xbase::Date from;
    xbase::Date till;  // blank: on board
    bool archived = false;
    std::string factor = "1";
    std::string bonus = "0";
    std::string history_note;  // the history entry's remark (none when empty)
};

// A dated remark of the office in a seaman's service history.
struct Remark {
    std::string seaman;
    xbase::Date date;
    std::string text;
};

struct Fleet {
    std::vector<Vessel> vessels;
    std::vector<Assignment> crews;
    std::vector<Remark> remarks;

    void add(Fleet other);
};

// Writes the fleet into the installation `dir` (working year `year`), whose registers (ports,
// firms, positions, seamen, salary item types) are written already. Runs inside the demo's
// storage context (codes from new_name).
xbase::Status write_fleet(const std::filesystem::path& dir, const std::string& year,
                          const Fleet& fleet);

}  // namespace admin::demo
