// The documents expiry overview without its window: every dated document of the seamen who are
// on board today or sign on before the horizon's end, whose date falls on or before that end
// (expired ones included), with vessel, rank, both names, number, date and days left.
//
// The documents are the seaman card's dates: the passport, the medical certificate, the two
// certificates, the endorsement and the eight course certificates. A seaman counts through his
// assignments (SHIPCREW): the one on board today, else the first that signs on within the
// horizon. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/date.h"
#include "platform/xbase/status.h"
#include "records/language.h"

namespace expiry {

// One dated document of the seaman card: the date field, the number field (none for the
// medical certificate, whose other field is its issue date) and its names.
struct DocumentKind {
    const char* date_field;
    const char* number_field;  // nullptr: no number
    const char* name_en;
    const char* name_ru;
};
const std::vector<DocumentKind>& document_kinds();

// The horizons the window offers, in days.
inline constexpr int kHorizons[] = {30, 60, 90, 180};
inline constexpr int kDefaultHorizon = 90;

struct Query {
    xbase::Date today;
    int days = kDefaultHorizon;        // the horizon: today + days ...
    std::optional<xbase::Date> until;  // ... or a date
    std::string vessel;                // table bytes, trimmed; empty: every vessel
    std::string position;              // rank code (table bytes); empty: every rank
};
// The horizon's last day.
xbase::Date horizon_end(const Query& query);

struct Row {
    std::string vessel, vessel_ru;
    std::string rank, rank_ru;
    std::string rank_number;  // POSITION numb: orders ranks as the lists do
    std::string kod_man;      // table bytes
    std::string seaman, seaman_ru;
    std::string document, document_ru;
    std::string number;
    xbase::Date expires;
    int days_left = 0;
};

// The rows of a query, most urgent first (then by seaman and document). A fault opening or
// reading SHIPCREW or SEAMANS is the status.
xbase::Result<std::vector<Row>> expiry_rows(const Query& query);

// The ranks the rank filter offers, in rank-number order.
struct RankChoice {
    std::string code;  // table bytes, trimmed
    std::string name, name_ru;
};
std::vector<RankChoice> rank_choices();

// How near a date is, and the colour the window and the printout give it.
enum class Urgency { kExpired, kWithin30, kWithin60, kLater };
Urgency urgency_of(int days_left);
struct Rgb {
    int r = 255, g = 255, b = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Expired red, within 30 days orange, within 60 days yellow; none further out.
std::optional<Rgb> colour_of(Urgency urgency);

// The columns, as the window and the printout show them.
enum class Column { kVessel, kRank, kSeaman, kSeamanRu, kDocument, kNumber, kExpires, kDaysLeft };
inline constexpr int kColumnCount = 8;
const char* column_title(Column column, records::Language language);
// A cell as shown: names in the chosen language (the second seaman column always Russian),
// the date YYYY-MM-DD, the days as a whole number.
std::string cell_text(const Row& row, Column column, records::Language language);
// Sorts by a column (ranks by their number, dates and days by value); ties keep the most urgent
// first.
void sort_rows(std::vector<Row>& rows, Column column, bool ascending);
// The column titles, then one line of cells per row, as the window shows them.
std::vector<std::vector<std::string>> table_of(const std::vector<Row>& rows,
                                               records::Language language);

}  // namespace expiry
