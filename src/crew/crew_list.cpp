/*
 * Keeps the crew of one vessel as rows of a scratch table that can be walked in several orders.
 * create() makes it empty; refresh_exp() fills it by joining SHIPCREW with the seaman register,
 * the ranks and the wage table of the charter period, and a change of context, status or language
 * runs it again. The methods that walk the rows move the table's position and leave it at the top.
 * Totals and view settings sit in state_. Of the source tables, only SHIPCREW is written, by
 * delete_assignment().
 */
#include "crew/crew_list.h"

#include "records/assignment.h"
#include "storage/context.h"
#include "storage/locking.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/constants.h"
#include "util/text.h"

namespace crew {
namespace {

using xbase::Value;

Value text_value(const std::string& bytes) {
    return Value::Text(bytes);
}
Value number_value(const Decimal& n) {
    return Value::Number(n);
}

}  // namespace

// The names returned here must stay among those in c_screw_tags(). A value without a case of its
// own gets the name order.
const char* tag_of(CrewOrder order) {
    switch (order) {
        case CrewOrder::kRank:
            return "position";
        case CrewOrder::kStart:
            return "dat_from";
        case CrewOrder::kRating:
            return "rating";
        case CrewOrder::kName:
        default:
            return "fam_name";
    }
}

// Name, type, width and decimals of each column. append_row() and row_at_current() use the same
// field names, so a column added or renamed here has to be followed in both.
const std::vector<xbase::FieldSpec>& c_screw_layout() {
    static const std::vector<xbase::FieldSpec> layout = {
        {"kod_scr", 'C', 4, 0},    {"kod_man", 'C', 4, 0},     {"dat_from", 'D', 8, 0},
        {"dat_till", 'D', 8, 0},   {"position", 'C', 4, 0},    {"posit_nam", 'C', 30, 0},
        {"posit_numb", 'C', 3, 0}, {"rating", 'N', 12, 2},     {"bonus", 'N', 12, 2},
        {"factor", 'N', 5, 3},     {"pbonus", 'N', 12, 2},     {"fam_name", 'C', 20, 0},
        {"giv_name", 'C', 20, 0},  {"fam2_name", 'C', 20, 0},  {"archives", 'L', 1, 0},
        {"birthday", 'D', 8, 0},   {"birthplace", 'C', 20, 0}, {"national", 'C', 20, 0},
        {"passport", 'C', 30, 0},  {"nnnn", 'N', 3, 0},        {"rem", 'M', 4, 0},
    };
    return layout;
}

// The rank order sorts by posit_numb, the rank's NUMB, and not by its code or name.
// fam_name+giv_name joins two 20-character fields, so equal family names are ordered by given
// name. The tag kod_scr serves the searches of on_row().
const std::vector<xbase::TagSpec>& c_screw_tags() {
    static const std::vector<xbase::TagSpec> tags = {
        {"fam_name", "fam_name+giv_name", "", false, false},
        {"kod_scr", "kod_scr", "", false, false},
        {"dat_from", "dat_from", "", false, false},
        {"position", "posit_numb", "", false, false},
        {"rating", "rating", "", false, false},
    };
    return tags;
}

std::string date_text(xbase::Date date) {
    return date.empty() ? std::string() : date.to_dmy();
}

std::string names_text(const CrewRow& row) {
    std::string out;
    for (const std::string* part : {&row.fam_name, &row.giv_name, &row.fam2_name}) {
        const std::string t = util::trim(*part);
        // Empty parts are passed over before the space is added, so a missing given name does not
        // leave two spaces.
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

std::string period_text(const CrewRow& row) {
    return date_text(row.dat_from) + "-" + date_text(row.dat_till);
}

std::string wage_currency(const CrewContext& context) {
    return util::blank(context.mWageCur) ? context.SPR_rub : util::trim(context.mWageCur);
}

std::array<std::string, 5> screw_cells(const CrewRow& row) {
    return {names_text(row), row.posit_nam, row.rating.to_string(2), row.bonus.to_string(2),
            period_text(row)};
}

// A given date overrides the status: the assignment must cover that day, both ends included. One
// from 1 to 10 March is listed for 10 March but not for 11 March; an open end covers later days,
// and a record without a start is left out. Without a date only the end decides: open for
// kOperating, closed for the other status.
bool assignment_listed(xbase::Date dat_from, xbase::Date dat_till, CrewStatus status,
                       xbase::Date date_list) {
    if (!date_list.empty()) {
        return !dat_from.empty() && dat_from <= date_list &&
               (dat_till.empty() || dat_till >= date_list);
    }
    return status == CrewStatus::kOperating ? dat_till.empty() : !dat_till.empty();
}

std::string deletion_name(const CrewRow& row, const util::CodePage& code_page) {
    return code_page.to_utf8(util::trim(row.fam_name)) + " " +
           code_page.to_utf8(util::trim(row.giv_name));
}

// The list comes back without rows, in name order; refresh_exp() or a setter that calls it has to
// follow. The scratch table must be opened under kScrewAlias before table() is used, because
// table() finds it in the workspace by that alias.
xbase::Result<std::unique_ptr<CrewList>> CrewList::create(CrewContext context) {
    auto scratch = storage::ScratchTable::create('S', c_screw_layout(), c_screw_tags());
    if (!scratch.ok()) return scratch.status();
    std::unique_ptr<CrewList> list(new CrewList(std::move(*scratch), std::move(context)));
    auto area = list->scratch_.open(kScrewAlias);
    if (!area.ok()) return area.status();
    XB_RETURN_IF_ERROR(list->table()->set_order(tag_of(CrewOrder::kName)));
    list->caption_ = "Vessel's Crew << " + util::trim(list->context_.mVessel) + " >>";
    return list;
}

CrewList::~CrewList() = default;

xbase::Table* CrewList::table() {
    return storage::context().workspace().table(kScrewAlias);
}

xbase::Status CrewList::set_context(CrewContext context) {
    context_ = std::move(context);
    return refresh_exp();
}

// Rows are marked one by one and pack() then drops them, which renumbers the table. Record numbers
// from row_order() or recno_of() therefore do not outlast a refresh that clears.
xbase::Status CrewList::empty_table() {
    xbase::Table* t = table();
    XB_RETURN_IF_ERROR(t->go_top());
    while (!t->eof()) {
        XB_RETURN_IF_ERROR(t->mark_deleted());
        XB_RETURN_IF_ERROR(t->skip(1));
    }
    return t->pack();
}

xbase::Status CrewList::append_row(const CrewRow& r) {
    xbase::Table* t = table();
    XB_RETURN_IF_ERROR(t->append_blank());
    XB_RETURN_IF_ERROR(t->put("kod_scr", text_value(r.kod_scr)));
    XB_RETURN_IF_ERROR(t->put("kod_man", text_value(r.kod_man)));
    XB_RETURN_IF_ERROR(t->put("dat_from", Value::OfDate(r.dat_from)));
    XB_RETURN_IF_ERROR(t->put("dat_till", Value::OfDate(r.dat_till)));
    XB_RETURN_IF_ERROR(t->put("position", text_value(r.position)));
    XB_RETURN_IF_ERROR(t->put("posit_nam", text_value(r.posit_nam)));
    XB_RETURN_IF_ERROR(t->put("posit_numb", text_value(r.posit_numb)));
    XB_RETURN_IF_ERROR(t->put("rating", number_value(r.rating)));
    XB_RETURN_IF_ERROR(t->put("bonus", number_value(r.bonus)));
    XB_RETURN_IF_ERROR(t->put("factor", number_value(r.factor)));
    XB_RETURN_IF_ERROR(t->put("pbonus", number_value(r.pbonus)));
    XB_RETURN_IF_ERROR(t->put("fam_name", text_value(r.fam_name)));
    XB_RETURN_IF_ERROR(t->put("giv_name", text_value(r.giv_name)));
    XB_RETURN_IF_ERROR(t->put("fam2_name", text_value(r.fam2_name)));
    XB_RETURN_IF_ERROR(t->put("archives", Value::Logical(r.archives)));
    XB_RETURN_IF_ERROR(t->put("birthday", Value::OfDate(r.birthday)));
    XB_RETURN_IF_ERROR(t->put("birthplace", text_value(r.birthplace)));
    XB_RETURN_IF_ERROR(t->put("national", text_value(r.national)));
    XB_RETURN_IF_ERROR(t->put("passport", text_value(r.passport)));
    XB_RETURN_IF_ERROR(t->put("nnnn", number_value(0)));
    if (!r.rem.empty()) XB_RETURN_IF_ERROR(t->put("rem", text_value(r.rem)));
    return xbase::Status::Ok();
}

CrewRow CrewList::row_at_current(xbase::Table& t) {
    CrewRow r;
    r.kod_scr = storage::field_text(t, "kod_scr");
    r.kod_man = storage::field_text(t, "kod_man");
    r.dat_from = storage::field_date(t, "dat_from");
    r.dat_till = storage::field_date(t, "dat_till");
    r.position = storage::field_text(t, "position");
    r.posit_nam = storage::field_trimmed(t, "posit_nam");
    r.posit_numb = storage::field_text(t, "posit_numb");
    r.rating = storage::field_number(t, "rating");
    r.bonus = storage::field_number(t, "bonus");
    r.factor = storage::field_number(t, "factor");
    r.pbonus = storage::field_number(t, "pbonus");
    r.fam_name = storage::field_trimmed(t, "fam_name");
    r.giv_name = storage::field_trimmed(t, "giv_name");
    r.fam2_name = storage::field_trimmed(t, "fam2_name");
    r.archives = storage::field_logical(t, "archives");
    r.birthday = storage::field_date(t, "birthday");
    r.birthplace = storage::field_trimmed(t, "birthplace");
    r.national = storage::field_trimmed(t, "national");
    r.passport = storage::field_trimmed(t, "passport");
    r.nnnn = storage::field_whole(t, "nnnn");
    r.rem = storage::field_text(t, "rem");
    return r;
}

// With noclear the new rows are added to those already present. With date_list the rows are the
// assignments covering that day, and the totals and has_rows in state_ stay as they were.
xbase::Status CrewList::refresh_exp(bool noclear, xbase::Date date_list) {
    const bool by_date = !date_list.empty();
    caption_ = "Vessel's Crew << " + util::trim(context_.mVessel) + " >>";
    storage::TableHandle seamans("SEAMANS", "kod_man");
    storage::TableHandle shipcrew("SHIPCREW", "vessel");
    storage::TableHandle position("POSITION", "kod");

    // Loaded before the rows, whose wages are worked out from it, and kept so that wage_panel()
    // later uses the same figures.
    wage_table_ = load_wage_table(context_.mKod_f, context_.SPR_kodbon);
    if (!noclear) XB_RETURN_IF_ERROR(empty_table());

    CrewTotals totals;
    const bool russian = state_.chrl == records::Language::kRussian;
    // The vessel's records follow each other in the tag vessel; the name is compared without its
    // padding, so a table written with a wider field lists the same crew.
    const std::string vessel = util::trim_right(context_.mVessel);
    if (shipcrew && !vessel.empty() && storage::seek_key(*shipcrew, vessel)) {
        for (; !shipcrew->eof() && storage::field_trimmed(*shipcrew, "vessel") == vessel;) {
            const records::Assignment a = records::read_assignment(*shipcrew);
            if (assignment_listed(a.dat_from, a.dat_till, state_.status, date_list)) {
                CrewRow r;
                r.kod_scr = a.kod_scr;
                r.kod_man = a.kod_man;
                r.dat_from = a.dat_from;
                r.dat_till = a.dat_till;
                r.position = a.position;
                r.factor = a.factor;
                // The record's own bonus becomes pbonus. The row's rating and bonus come from
                // assignment_wage() below, and the rating stored in SHIPCREW is not used.
                r.pbonus = a.bonus;
                r.archives = a.archives;
                r.rem = a.rem;
                const MonthlyWage wage =
                    assignment_wage(wage_table_, r.position, r.pbonus, r.factor);
                r.rating = wage.rating;
                r.bonus = wage.bonus;
                // A seaman or rank that is not found still gives a row, with those fields empty,
                // so the count and the sums cover the whole listed crew.
                if (seamans && storage::seek_key(*seamans, r.kod_man)) {
                    r.fam_name = storage::field_trimmed(*seamans, russian ? "famr" : "fam_name");
                    r.giv_name = storage::field_trimmed(*seamans, russian ? "givr" : "giv_name");
                    // Only the Russian view fills a third name part; otherwise it is empty and
                    // names_text() passes over it.
                    r.fam2_name =
                        russian ? storage::field_trimmed(*seamans, "fam2r") : std::string();
                    r.birthday = storage::field_date(*seamans, "birthday");
                    r.birthplace =
                        storage::field_trimmed(*seamans, russian ? "birthplacr" : "birthplace");
                    r.national =
                        storage::field_trimmed(*seamans, russian ? "nationalr" : "national");
                    r.passport = storage::field_trimmed(*seamans, "passport");
                }
                if (position && storage::seek_key(*position, r.position)) {
                    r.posit_nam = util::trim_right(
                        records::name_in(state_.chrl, storage::field_text(*position, "NAME"),
                                         storage::field_text(*position, "NAMER")));
                    r.posit_numb = storage::field_text(*position, "NUMB");
                }
                XB_RETURN_IF_ERROR(append_row(r));
                ++totals.count;
                totals.sum_rating += r.rating;
                totals.sum_bonus += r.bonus;
            }
            XB_RETURN_IF_ERROR(shipcrew->skip());
        }
    }
    XB_RETURN_IF_ERROR(table()->go_top());
    if (!by_date) {
        // When noclear adds 3 rows to a stored count of 5, the count becomes 8 and the sums grow
        // likewise. The rows themselves are counted as well, because those kept from a dated
        // refresh are not in the stored totals.
        state_.has_rows = totals.count > 0 || (noclear && row_count() > 0);
        if (noclear) {
            totals.count += state_.totals.count;
            totals.sum_rating += state_.totals.sum_rating;
            totals.sum_bonus += state_.totals.sum_bonus;
        }
        state_.totals = totals;
    }
    return xbase::Status::Ok();
}

xbase::Status CrewList::set_status(CrewStatus status) {
    // Set before the refresh, which reads it from state_ to choose the records; set_language()
    // follows the same order.
    state_.status = status;
    return refresh_exp();
}

xbase::Status CrewList::set_language(records::Language chrl) {
    state_.chrl = chrl;
    return refresh_exp();
}

xbase::Status CrewList::set_order(CrewOrder order) {
    // state_.order changes only after the table has accepted the tag, so a failure leaves it as it
    // was. The rows are not read again, since the order affects only how they are walked.
    XB_RETURN_IF_ERROR(table()->set_order(tag_of(order)));
    state_.order = order;
    return table()->go_top();
}

std::vector<CrewRow> CrewList::rows() {
    std::vector<CrewRow> out;
    xbase::Table* t = table();
    for (xbase::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip()) {
        out.push_back(row_at_current(*t));
    }
    (void)t->go_top();
    return out;
}

// Gives record numbers in the current order; row_at() then fetches a single row by its number,
// without copying the whole list.
std::vector<uint32_t> CrewList::row_order() {
    std::vector<uint32_t> out;
    xbase::Table* t = table();
    for (xbase::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip()) {
        out.push_back(t->recno());
    }
    (void)t->go_top();
    return out;
}

std::optional<CrewRow> CrewList::row_at(uint32_t recno) {
    xbase::Table* t = table();
    // delete_assignment() only marks a row, so a number taken earlier can still reach it; such a
    // row counts as gone.
    if (!t->go_to(recno).ok() || t->eof() || t->deleted()) return std::nullopt;
    return row_at_current(*t);
}

int CrewList::row_count() {
    int n = 0;
    xbase::Table* t = table();
    for (xbase::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip()) ++n;
    (void)t->go_top();
    return n;
}

namespace {

// Finds a row of C_screw by its code in the tag kod_scr and gives the table its order back.
template <class F>
bool on_row(xbase::Table& t, const std::string& kod_scr, F&& action) {
    // The action runs while kod_scr is the active order. The table is left at the row that was
    // found, so a caller that walks on has to go back to the top.
    const std::string order = t.order();
    bool found = t.set_order("kod_scr").ok() && storage::seek_key(t, kod_scr);
    if (found) action(t);
    (void)t.set_order(order);
    return found;
}

}  // namespace

std::optional<CrewRow> CrewList::row(const std::string& kod_scr) {
    std::optional<CrewRow> out;
    on_row(*table(), kod_scr, [&](xbase::Table& t) { out = row_at_current(t); });
    return out;
}

std::optional<uint32_t> CrewList::recno_of(const std::string& kod_scr) {
    std::optional<uint32_t> out;
    on_row(*table(), kod_scr, [&](xbase::Table& t) { out = t.recno(); });
    return out;
}

DeleteResult CrewList::delete_assignment(const std::string& kod_scr) {
    if (!row(kod_scr)) return DeleteResult::kGone;
    DeleteResult result = DeleteResult::kGone;
    storage::TableHandle shipcrew("SHIPCREW", "kod_scr");
    if (shipcrew && storage::seek_key(*shipcrew, kod_scr) && shipcrew.lock().ok()) {
        bool deleted = shipcrew->mark_deleted().ok();
        // unlock() stands first in the condition, so the lock is released even when the marking
        // failed.
        deleted = shipcrew.unlock().ok() && deleted;
        if (deleted) {
            storage::D_REC("SHIPCREW");
            // The list's row is marked only after the record in SHIPCREW, so a failed deletion
            // leaves the list unchanged.
            on_row(*table(), kod_scr, [](xbase::Table& t) { (void)t.mark_deleted(); });
            --state_.totals.count;
            state_.has_rows = state_.totals.count > 0;
            result = DeleteResult::kDeleted;
        }
    }
    (void)table()->go_top();
    return result;
}

WagePanel CrewList::wage_panel(const CrewRow& r) const {
    // Takes pbonus, the personal bonus of the record, and not the row's computed bonus: these are
    // the same inputs that refresh_exp() gives to assignment_wage().
    return crew::wage_panel(wage_table_, r.position, r.pbonus, r.factor, r.fam_name, state_.chrl,
                            context_);
}

xbase::Status CrewList::clear_numbers() {
    xbase::Table* t = table();
    // No tag of C_screw has nnnn in its key, so writing it does not move a row within the order
    // being walked.
    for (xbase::Status st = t->go_top(); !t->eof(); st = t->skip()) {
        XB_RETURN_IF_ERROR(st);
        XB_RETURN_IF_ERROR(t->put("nnnn", number_value(0)));
    }
    return t->go_top();
}

xbase::Status CrewList::set_number(const std::string& kod_scr, int nnnn) {
    xbase::Status status = xbase::Status::Ok();
    // Two failures are kept apart: a code that is not in the list gives kNotFound, while a failed
    // write returns the status of put().
    if (!on_row(*table(), kod_scr,
                [&](xbase::Table& t) { status = t.put("nnnn", number_value(nnnn)); })) {
        return {xbase::ErrorKind::kNotFound, "C_screw: no row of that assignment"};
    }
    return status;
}

}  // namespace crew
