/*
 * Turns crew assignments and the seamen's document dates into expiry rows, and gives those rows
 * their texts, colours and order. expiry_rows first scans SHIPCREW for the one assignment by which
 * a seaman counts, then loads the VESSEL and POSITION names into maps, and last seeks each counted
 * seaman in SEAMANS, adding a row for every document date up to the horizon's end. Matching is
 * done on table bytes, and names become UTF-8 on their way into a row. Rows carry both languages,
 * so cell_text and table_of can switch language without reading tables again.
 */
#include "expiry/overview.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"

namespace expiry {

using xbase::Date;
using xbase::ErrorKind;
using xbase::Status;

// Built once, on the first call. expiry_rows loops over this list, so an entry added here yields
// rows there too; its field names must be those of SEAMANS.
const std::vector<DocumentKind>& document_kinds() {
    static const std::vector<DocumentKind> kinds = {
        {"passport_d", "passport", "Seaman's passport", "Паспорт моряка"},
        {"medic_d", nullptr, "Medical certificate", "Медицинское свидетельство"},
        {"cert_d", "cert", "Certificate of competence", "Диплом"},
        {"cert2_d", "cert2", "Certificate GMDSS", "Диплом ГМССБ"},
        {"endor_d", "endor", "Endorsement", "Подтверждение диплома"},
        {"radar_d", "radar", "Radar observation & plotting", "Радарная прокладка"},
        {"radar2_d", "radar2", "Automatic radar plotting aids", "САРП"},
        {"fare_d", "fare", "Fire fighting", "Борьба с пожаром"},
        {"cow_d", "cow", "Crude oil washing", "Мойка сырой нефтью"},
        {"operat_d", "operat", "Radiotelephone operator", "Радиотелефонист"},
        {"med_aid_d", "med_aid", "Medical aid", "Медицинская помощь"},
        {"plots_d", "plots", "Survival craft & rescue boats", "Спасательные шлюпки и плоты"},
        {"surv_d", "surv", "Personal survival techniques", "Личное выживание"},
    };
    return kinds;
}

// A given until wins over days. With today 10 June and 90 days the end is 8 September, and that
// day still belongs to the horizon.
Date horizon_end(const Query& query) {
    return query.until ? *query.until : query.today.plus_days(query.days);
}

namespace {

std::string utf8(xbase::Table& t, const char* field) {
    return util::tables_code_page().to_utf8(storage::field_trimmed(t, field));
}

// Empty parts leave no stray blank: "A", "" and "B" give "A B".
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts)
        if (!p.empty()) out += (out.empty() ? "" : " ") + p;
    return out;
}

// The assignment that makes a seaman count: the one on board today, else the first to sign on.
struct Assignment {
    std::string vessel;    // table bytes, trimmed
    std::string position;  // code bytes
    Date from;
    bool on_board = false;
};

// True when a should replace b: on board beats not yet on board, and between two of the same sort
// the earlier start wins. Equal starts give false, so the assignment read first stays.
bool better(const Assignment& a, const Assignment& b) {
    if (a.on_board != b.on_board) return a.on_board;
    return a.from < b.from;
}

// A field's bytes in a record read by Table::scan.
class FieldSlice {
  public:
    // The field's place is looked up once per table instead of once per record. A field the table
    // lacks keeps width 0, for which of() gives no bytes.
    FieldSlice(xbase::Table& table, std::string_view name) {
        if (const auto i = table.field_index(name)) {
            offset_ = table.fields()[size_t(*i)].offset;
            width_ = table.fields()[size_t(*i)].width;
        }
    }
    // The view points into the caller's record, so it must not outlive those bytes. expiry_rows
    // copies what it keeps into strings.
    std::string_view of(std::string_view record) const {
        if (width_ == 0 || offset_ + width_ > record.size()) return {};
        return record.substr(offset_, width_);
    }
    Date date(std::string_view record) const {
        const std::string_view bytes = of(record);
        // Only a field of eight bytes that is not all blanks is parsed. Whatever does not parse as
        // a date becomes the empty date, the same as no date.
        if (bytes.size() != 8 || bytes.find_first_not_of(' ') == std::string_view::npos) return {};
        const auto d = Date::parse_dtos(bytes);
        return d ? *d : Date{};
    }

  private:
    size_t offset_ = 0, width_ = 0;
};

struct Names {
    std::string en, ru, number;
};

// A small register read once: code -> names (and the rank number).
std::map<std::string, Names> read_register(const char* logical, const char* key, const char* en,
                                           const char* ru, const char* number) {
    std::map<std::string, Names> out;
    storage::TableHandle h(logical, storage::TableHandle::kOwnHandle);
    // A register that cannot be opened gives an empty map, not a fault. The expiry rows are then
    // still built, with the vessel's name as SHIPCREW has it and no rank.
    if (!h) return out;
    xbase::Table& t = *h;
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        Names n{utf8(t, en), utf8(t, ru), number ? storage::field_trimmed(t, number) : ""};
        // Keys are trimmed to match the trimmed vessel and position of an Assignment. emplace
        // keeps the first record when a code occurs twice.
        out.emplace(storage::field_trimmed(t, key), std::move(n));
    }
    return out;
}

}  // namespace

xbase::Result<std::vector<Row>> expiry_rows(const Query& query) {
    const Date today = query.today;
    const Date end = horizon_end(query);

    // Holds at most one assignment per seaman. The key is the untrimmed code, because it is later
    // sought in SEAMANS and compared with the stored bytes.
    std::map<std::string, Assignment> counted;  // kod_man -> assignment
    {
        storage::TableHandle crew("SHIPCREW", storage::TableHandle::kOwnHandle);
        if (!crew)
            return Status(ErrorKind::kNotFound, "The assignments (SHIPCREW) cannot be opened");
        xbase::Table& t = *crew;
        // One pass over the record bytes: ten years of assignments are read in a blink.
        const FieldSlice vessel(t, "vessel"), kod_man(t, "kod_man"), position(t, "position"),
            dat_from(t, "dat_from"), dat_till(t, "dat_till");
        const std::string wanted_position = util::trim(query.position);
        const Status st = t.scan([&](uint32_t, std::string_view record) {
            const Date from = dat_from.date(record);
            if (from.empty() || from > end) return true;
            const Date till = dat_till.date(record);
            // With today 10 June and the end 8 September, an assignment from 1 May till 10 June is
            // on board, and one till 9 June is over and dropped by the next test. A start on 1
            // July is kept as a coming one, while a start on 9 September has already been dropped
            // above.
            const bool on_board = from <= today && (till.empty() || till >= today);
            if (!on_board && from <= today) return true;
            Assignment a{util::trim(vessel.of(record)), util::trim(position.of(record)), from,
                         on_board};
            // The filters run before the choice between assignments. With vessel B wanted, a
            // seaman now on board A who joins B within the horizon therefore counts through B.
            if (!query.vessel.empty() && a.vessel != query.vessel) return true;
            if (!wanted_position.empty() && a.position != wanted_position) return true;
            const std::string man(kod_man.of(record));
            auto it = counted.find(man);
            if (it == counted.end())
                counted.emplace(man, std::move(a));
            else if (better(a, it->second))
                it->second = std::move(a);
            return true;
        });
        if (!st.ok()) return st;
    }

    const auto vessels = read_register("VESSEL", "shipname", "shipname", "shipnamer", nullptr);
    const auto ranks = read_register("POSITION", "kod", "name", "namer", "numb");

    std::vector<Row> rows;
    storage::TableHandle seamen("SEAMANS", "kod_man", storage::TableHandle::kOwnHandle);
    if (!seamen) return Status(ErrorKind::kNotFound, "The seamen (SEAMANS) cannot be opened");
    xbase::Table& t = *seamen;
    for (const auto& [kod_man, a] : counted) {
        // An assignment whose seaman is not found under exactly this code yields no rows, and the
        // run goes on with the next one.
        if (!storage::seek_key(t, kod_man) || storage::field_text(t, "kod_man") != kod_man)
            continue;
        // The part shared by all documents of one seaman is filled once and copied for each row.
        Row base;
        base.kod_man = kod_man;
        const auto vessel = vessels.find(a.vessel);
        base.vessel = util::tables_code_page().to_utf8(a.vessel);
        // A vessel missing from the register keeps its SHIPCREW name in both languages.
        base.vessel_ru = vessel != vessels.end() ? records::name_in(records::Language::kRussian,
                                                                    base.vessel, vessel->second.ru)
                                                 : base.vessel;
        const auto rank = ranks.find(a.position);
        if (rank != ranks.end()) {
            base.rank = rank->second.en;
            base.rank_ru =
                records::name_in(records::Language::kRussian, rank->second.en, rank->second.ru);
            base.rank_number = rank->second.number;
        }
        base.seaman = joined({utf8(t, "fam_name"), utf8(t, "giv_name")});
        base.seaman_ru = joined({utf8(t, "famr"), utf8(t, "givr"), utf8(t, "fam2r")});
        for (const DocumentKind& kind : document_kinds()) {
            const Date expires = storage::field_date(t, kind.date_field);
            // There is no lower limit, so dates long past stay in. A seaman with no date up to the
            // end gets no row at all.
            if (expires.empty() || expires > end) continue;
            Row r = base;
            r.document = kind.name_en;
            r.document_ru = kind.name_ru;
            // The medical certificate has a null number_field, which must not reach utf8; its
            // number stays empty.
            if (kind.number_field) r.number = utf8(t, kind.number_field);
            r.expires = expires;
            // Negative once the date has passed: 3 June seen on 10 June gives -7, and a document
            // that expires today gives 0.
            r.days_left = expires - today;
            rows.push_back(std::move(r));
        }
    }
    sort_rows(rows, Column::kDaysLeft, true);
    return rows;
}

std::vector<RankChoice> rank_choices() {
    std::vector<std::pair<std::string, RankChoice>> numbered;
    for (auto& [code, names] : read_register("POSITION", "kod", "name", "namer", "numb"))
        numbered.push_back(
            {names.number,
             {code, names.en, records::name_in(records::Language::kRussian, names.en, names.ru)}});
    // The map delivers the ranks by code, and the stable sort keeps that order among ranks with
    // equal numbers.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RankChoice> out;
    for (auto& [number, choice] : numbered) out.push_back(std::move(choice));
    return out;
}

// The limits are inclusive: -1 is expired, 0 to 30 is within 30, 31 to 60 is within 60, and 61 is
// later. A document that expires today is not yet expired.
Urgency urgency_of(int days_left) {
    if (days_left < 0) return Urgency::kExpired;
    if (days_left <= 30) return Urgency::kWithin30;
    if (days_left <= 60) return Urgency::kWithin60;
    return Urgency::kLater;
}

std::optional<Rgb> colour_of(Urgency urgency) {
    switch (urgency) {
        case Urgency::kExpired:
            return Rgb{255, 153, 153};
        case Urgency::kWithin30:
            return Rgb{255, 200, 120};
        case Urgency::kWithin60:
            return Rgb{255, 240, 140};
        // No colour is given here, so the caller gets nullopt and not a white Rgb.
        case Urgency::kLater:
            break;
    }
    return std::nullopt;
}

const char* column_title(Column column, records::Language language) {
    const bool russian = language == records::Language::kRussian;
    switch (column) {
        case Column::kVessel:
            return russian ? "Судно" : "Vessel";
        case Column::kRank:
            return russian ? "Должность" : "Rank";
        case Column::kSeaman:
            return russian ? "Моряк (лат.)" : "Seaman";
        case Column::kSeamanRu:
            return russian ? "Моряк" : "Seaman (Russian)";
        case Column::kDocument:
            return russian ? "Документ" : "Document";
        case Column::kNumber:
            return russian ? "Номер" : "Number";
        case Column::kExpires:
            return russian ? "Годен до" : "Expires";
        case Column::kDaysLeft:
            return russian ? "Дней" : "Days";
    }
    return "";
}

std::string cell_text(const Row& row, Column column, records::Language language) {
    switch (column) {
        case Column::kVessel:
            return records::name_in(language, row.vessel, row.vessel_ru);
        case Column::kRank:
            return records::name_in(language, row.rank, row.rank_ru);
        case Column::kSeaman:
            return row.seaman;
        case Column::kSeamanRu:
            return row.seaman_ru;
        case Column::kDocument:
            return records::name_in(language, row.document, row.document_ru);
        case Column::kNumber:
            return row.number;
        case Column::kExpires: {
            const std::string d = row.expires.dtos();
            // The eight digits are cut as 4, 2 and 2, so "20250307" becomes "2025-03-07". A date
            // without eight digits shows as an empty cell.
            return d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2)
                                 : "";
        }
        case Column::kDaysLeft:
            return std::to_string(row.days_left);
    }
    return "";
}

void sort_rows(std::vector<Row>& rows, Column column, bool ascending) {
    // The tie-break key: earliest expiry first, then seaman, then document. std::tie holds
    // references into the row, so nothing is copied per comparison.
    auto urgency = [](const Row& r) { return std::tie(r.expires, r.seaman, r.document); };
    // Gives -1, 0 or 1 so that the caller can tell a tie from an order. Vessel, rank and document
    // compare by their English texts whichever language is shown.
    auto key_less = [column](const Row& a, const Row& b) -> int {
        auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (column) {
            case Column::kVessel:
                return cmp(a.vessel, b.vessel);
            case Column::kRank:
                return cmp(std::tie(a.rank_number, a.rank), std::tie(b.rank_number, b.rank));
            case Column::kSeaman:
                return cmp(a.seaman, b.seaman);
            case Column::kSeamanRu:
                return cmp(a.seaman_ru, b.seaman_ru);
            case Column::kDocument:
                return cmp(a.document, b.document);
            case Column::kNumber:
                return cmp(a.number, b.number);
            case Column::kExpires:
            // Days left is the expiry date minus the same today for all rows of a query, so both
            // columns sort alike by the date.
            case Column::kDaysLeft:
                return cmp(a.expires, b.expires);
        }
        return 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int c = key_less(a, b);
        // Only the chosen column is turned round for a descending sort. Ties still go by urgency
        // upwards, so with vessels from Z to A each vessel's rows start with its earliest date.
        // Testing c > 0 also keeps equal rows from each counting as less than the other, which the
        // sort requires.
        if (c != 0) return ascending ? c < 0 : c > 0;
        return urgency(a) < urgency(b);
    });
}

std::vector<std::vector<std::string>> table_of(const std::vector<Row>& rows,
                                               records::Language language) {
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> titles;
    // The cast relies on the Column values running from 0 to kColumnCount - 1 without gaps. A new
    // column needs the count raised and a case in column_title, cell_text and sort_rows.
    for (int c = 0; c < kColumnCount; ++c) titles.push_back(column_title(Column(c), language));
    out.push_back(std::move(titles));
    // Cells follow the same column order as the titles, and the rows keep the order they came in,
    // so sorting must be done beforehand. With no rows the result is the title line alone.
    for (const Row& row : rows) {
        std::vector<std::string> cells;
        for (int c = 0; c < kColumnCount; ++c) cells.push_back(cell_text(row, Column(c), language));
        out.push_back(std::move(cells));
    }
    return out;
}

}  // namespace expiry
