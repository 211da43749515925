/*
 * Looks up agreement lines in TABTYP and item types in SALTYP through two handles held by one
 * WageJoin. Lookups by code remember their answers, misses included, so a later change to the
 * table goes unseen; lookups by period read the table each time. The line lookups share one
 * handle, so each sets its order before seeking. A failed read can look like a missing record,
 * which read_fault() tells apart.
 */
#include "records/wage_join.h"

#include "storage/record_fields.h"
#include "util/text.h"

namespace records {
namespace {

constexpr size_t kCodeWidth = 4;

AgreementLine line_here(xbase::Table& t) {
    AgreementLine l;
    l.kod_line = storage::field_text(t, "kod_line");
    l.kod_f = storage::field_text(t, "kod_f");
    l.kod_typ = storage::field_text(t, "kod_typ");
    l.isinc = storage::field_logical(t, "isinc");
    l.isown = storage::field_logical(t, "isown");
    l.isusd = storage::field_logical(t, "isusd");
    return l;
}

}  // namespace

WageJoin::WageJoin(storage::TableHandle::Mode mode)
    : lines_("TABTYP", "kod_line", mode), types_("SALTYP", "kod_typ", mode) {}

bool WageJoin::ok() const {
    return lines_ && types_;
}

// The pointer leads into the cache and must not outlive this object.
const AgreementLine* WageJoin::line(const std::string& kod_line) {
    auto [it, fresh] = known_lines_.try_emplace(kod_line);
    // The entry is stored empty before the seek and stays so on a miss, hence a repeated miss
    // costs no seek.
    if (fresh && lines_ && lines_->set_order("kod_line").ok() &&
        storage::seek_key(*lines_, kod_line) &&
        storage::field_text(*lines_, "kod_line") == kod_line) {
        it->second = line_here(*lines_);
    }
    return it->second ? &*it->second : nullptr;
}

const ItemType* WageJoin::type(const std::string& code) {
    // Padding first lets a short code and its padded form share one cache entry.
    const std::string kod_typ = util::padded(code, kCodeWidth);
    auto [it, fresh] = known_types_.try_emplace(kod_typ);
    xbase::Table* t = types_.table();
    if (fresh && t && storage::seek_key(*t, kod_typ) &&
        storage::field_text(*t, "kod_typ") == kod_typ) {
        ItemType y;
        y.kod_typ = kod_typ;
        y.name_typ = storage::field_text(*t, "name_typ");
        y.namer_typ = storage::field_text(*t, "namer_typ");
        y.typ_typ = storage::field_whole(*t, "typ_typ");
        y.numb = storage::field_whole(*t, "numb");
        y.mult = storage::field_number(*t, "mult");
        it->second = std::move(y);
    }
    return it->second ? &*it->second : nullptr;
}

std::optional<AgreementLine> WageJoin::period_line(const std::string& kod_f,
                                                   const std::string& kod_typ) {
    const std::string typ = util::padded(kod_typ, kCodeWidth);
    if (kod_f.empty() || !lines_ || !lines_->set_order("kod_f").ok()) return std::nullopt;
    // One seek on the joined codes finds the pair; both fields are compared afterwards because an
    // index seek also accepts keys that merely begin with it.
    if (!storage::seek_key(*lines_, kod_f + typ)) return std::nullopt;
    if (storage::field_text(*lines_, "kod_f") != kod_f ||
        storage::field_text(*lines_, "kod_typ") != typ)
        return std::nullopt;
    return line_here(*lines_);
}

std::vector<AgreementLine> WageJoin::period_lines(const std::string& kod_f) {
    std::vector<AgreementLine> out;
    if (kod_f.empty() || !lines_ || !lines_->set_order("kod_f").ok()) return out;
    if (!storage::seek_key(*lines_, kod_f)) return out;
    xbase::Table& t = *lines_.table();
    // The order keeps a period's lines together, so the first other `kod_f` ends the walk; a
    // failed skip returns the lines gathered so far.
    while (!t.eof() && storage::field_text(t, "kod_f") == kod_f) {
        out.push_back(line_here(t));
        if (!t.skip().ok()) break;
    }
    return out;
}

xbase::Status WageJoin::read_fault() const {
    for (const storage::TableHandle* h : {&lines_, &types_}) {
        if (*h && !(*h)->read_fault().ok()) return (*h)->read_fault();
    }
    return {};
}

// Takes the last record of the run, so "latest" rests on the order the caller set on `tabs`:
// tables A, B, C in that order give C.
std::string latest_wage_table(xbase::Table& tabs, const std::string& kod_f) {
    std::string kod_t;
    if (kod_f.empty() || !storage::seek_key(tabs, kod_f)) return kod_t;
    while (!tabs.eof() && storage::field_text(tabs, "kod_f") == kod_f) {
        kod_t = storage::field_text(tabs, "kod_t");
        if (!tabs.skip().ok()) break;
    }
    return kod_t;
}

}  // namespace records
