/*
 * Turns the rows of a CrewList into an overview with a wage view and a crew view: screen rows, two
 * printed reports and the data for a Word list. Free functions work out the heading, the header
 * buttons and the next OverviewState, while the Overview methods apply the results to the list.
 * That list is shared: sorting, narrowing to a date and numbering all act on its C_screw table, so
 * close must follow a narrowing to bring the full list back. Header columns count from 1, and
 * button_of, header_buttons, switch_view and overview_row depend on the same column positions.
 */
#include "crew/overview.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/dates.h"
#include "util/text.h"

namespace crew {
namespace {

// A firm's English and Russian names; empty for no firm.
std::pair<std::string, std::string> firm_names(xbase::Table* firm, const std::string& fkey) {
    // The blank test comes before the seek, so an unset owner key yields two empty names without
    // any search.
    if (!firm || util::blank(fkey) || !storage::seek_key(*firm, fkey)) return {};
    return {storage::field_trimmed(*firm, "name"), util::trim(storage::field_text(*firm, "namer"))};
}

// Maps the list's order to the 1-based header that stands for it in the given view. Rank is column
// 3 in the wage view but 4 in the crew view. The crew view has no wage column, so kRating falls
// back to column 1 there.
int button_of(CrewOrder order, OverviewView view) {
    switch (order) {
        case CrewOrder::kStart:
            return 2;
        case CrewOrder::kRank:
            return view == OverviewView::kWage ? 3 : 4;
        case CrewOrder::kRating:
            return view == OverviewView::kWage ? 4 : 1;
        case CrewOrder::kName:
        default:
            return 1;
    }
}

}  // namespace

// Each lookup stands alone: a table that does not open or a key that is not found leaves its own
// fields unset and the rest is still read. The vessel name comes from the context, so it is
// present even without a ship record.
OverviewHeading read_heading(const CrewContext& context) {
    OverviewHeading h;
    h.vessel = util::trim(context.mVessel);
    if (!h.vessel.empty()) {
        storage::TableHandle ship("VESSEL", "shipfile");
        // The found record counts only if its whole trimmed name equals the vessel's, so a seek
        // that lands on a longer name with the same beginning is not taken.
        if (ship && storage::seek_key(*ship, h.vessel) &&
            util::trim(storage::field_text(*ship, "shipname")) == h.vessel) {
            h.vessel_r = util::trim(storage::field_text(*ship, "shipnamer"));
            const std::string flag = storage::field_text(*ship, "flag");
            const std::string port = storage::field_text(*ship, "homeport");
            storage::TableHandle countries("KLASVAL", "kod_count");
            if (countries && !util::blank(flag) && storage::seek_key(*countries, flag)) {
                h.mflag_e = util::trim(storage::field_text(*countries, "name_count"));
                h.mflag_r = util::trim(storage::field_text(*countries, "namr_count"));
            }
            storage::TableHandle ports("PORTS", "ports");
            if (ports && !util::blank(port) && storage::seek_key(*ports, port)) {
                h.hport_e = util::trim(storage::field_text(*ports, "name_port"));
                h.hport_r = util::trim(storage::field_text(*ports, "namer_port"));
            }
        }
    }
    // The owners hang on the context's mKod_f and not on the ship record, so they are read even
    // when the vessel was not found.
    if (!util::blank(context.mKod_f)) {
        storage::TableHandle fixt("CREWFIXT", "kod_f");
        if (fixt && storage::seek_key(*fixt, context.mKod_f)) {
            const std::string sowner = storage::field_text(*fixt, "sowner");
            const std::string bowner = storage::field_text(*fixt, "bowner");
            storage::TableHandle firm("FIRM", "fkey");
            // One FIRM handle serves both seeks; the names are returned as strings, so moving the
            // table for the second firm does not disturb the first.
            std::tie(h.sown_e, h.sown_r) = firm_names(firm.table(), sowner);
            std::tie(h.bown_e, h.bown_r) = firm_names(firm.table(), bowner);
        }
    }
    return h;
}

// A button without an order cannot sort and is disabled. In the wage view, captions 2 and 3 change
// from capitals to mixed case once the view has been switched. Moving a button here means changing
// button_of, switch_view and the cells of overview_row as well.
HeaderButtons header_buttons(OverviewView view, bool switched, const CrewContext& context) {
    HeaderButtons b;
    b[0] = {"FAMILY, GIVEN Name", true, true, CrewOrder::kName};
    if (view == OverviewView::kWage) {
        b[1] = {switched ? "Period" : "PERIOD", true, true, CrewOrder::kStart};
        b[2] = {switched ? "Rank" : "RANK", true, true, CrewOrder::kRank};
        b[3] = {context.SPR_cur, true, true, CrewOrder::kRating};
        b[4] = {wage_currency(context), false, true, std::nullopt};
        b[5] = {"NOTE", false, true, std::nullopt};
    } else {
        b[1] = {"Date, Place of Birth", true, true, CrewOrder::kStart};
        b[2] = {"Nationality", false, true, std::nullopt};
        b[3] = {"Rank", true, true, CrewOrder::kRank};
        b[4] = {"Seaman's Passport No", false, true, std::nullopt};
        // The sixth button is hidden in the crew view, yet overview_row still fills the sixth cell
        // with the note.
        b[5] = {"", false, false, std::nullopt};
    }
    return b;
}

std::string one_line(const std::string& notes) {
    std::string out;
    out.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const char c = notes[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts as one break: "a\r\nb" becomes "a b", while two separate line
            // feeds become two blanks.
            if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Cells stand in the column order of header_buttons for the same view. Wages keep 2 decimals here,
// whereas word_amount uses none.
OverviewRow overview_row(const CrewRow& row, OverviewView view) {
    OverviewRow r;
    r.kod_scr = row.kod_scr;
    r.cells[0] = names_text(row);
    if (view == OverviewView::kWage) {
        r.cells[1] = period_text(row);
        r.cells[2] = row.posit_nam;
        r.cells[3] = row.rating.to_string(2);
        r.cells[4] = row.bonus.to_string(2);
    } else {
        r.cells[1] = date_text(row.birthday) + " " + util::trim(row.birthplace);
        r.cells[2] = row.national;
        r.cells[3] = row.posit_nam;
        r.cells[4] = row.passport;
    }
    r.cells[5] = one_line(row.rem);
    return r;
}

// Pads on the left to at least 4 characters: 850 becomes " 850", and 12500 stays as it is, since
// longer amounts are never cut.
std::string word_amount(const Decimal& amount) {
    std::string s = amount.to_string(0);
    if (s.size() < 4) s.insert(0, 4 - s.size(), ' ');
    return s;
}

std::string word_template(OverviewView view, bool has_charterer) {
    if (view == OverviewView::kWage) return has_charterer ? "wagelist.dot" : "wagelis2.dot";
    return has_charterer ? "crewlist.dot" : "crewlis2.dot";
}

OverviewControls controls_of(const OverviewState& s, const CrewContext& context) {
    OverviewControls c;
    c.headers = header_buttons(s.view, s.switched, context);
    c.sorted_column = s.chosen;
    return c;
}

// Keeps the sort column on the same meaning across views. Going to the crew view, rank moves from
// 3 to 4 and the wage column 4, which has no counterpart, becomes 1; going back, 4 becomes 3.
// Columns 1 and 2 carry the same order in both views and stay.
OverviewState switch_view(OverviewState s, OverviewView view) {
    // Choosing the view already shown changes nothing, so switched marks a real change of view.
    if (view == s.view) return s;
    s.switched = true;
    if (view == OverviewView::kCrew) {
        if (s.chosen == 3) {
            s.chosen = 4;
        } else if (s.chosen == 4) {
            s.chosen = 1;
        }
    } else if (s.chosen == 4) {
        s.chosen = 3;
    }
    s.view = view;
    return s;
}

// Only computes the next state; sorting is left to the caller. Returns none for a number outside 1
// to 6 and for a header that cannot sort, such as button 3 in the crew view (Nationality).
std::optional<OverviewState> choose_header(const OverviewState& s, int button,
                                           const CrewContext& context) {
    if (button < 1 || button > 6) return std::nullopt;
    const HeaderButton b = header_buttons(s.view, s.switched, context)[size_t(button - 1)];
    if (!b.enabled || !b.visible || !b.order) return std::nullopt;
    OverviewState chosen = s;
    chosen.chosen = button;
    return chosen;
}

// Keeps a reference to the list, which must therefore outlive the Overview. The heading is read
// once here and reused by the reports and the Word list, and the marked column is taken from the
// order the list already has.
Overview::Overview(CrewList& list) : list_(list), heading_(read_heading(list.context())) {
    state_.chosen = button_of(list_.order(), state_.view);
}

HeaderButtons Overview::header_buttons() const {
    return controls_of(state_, list_.context()).headers;
}

xbase::Status Overview::switch_view(OverviewView view) {
    const OverviewState next = crew::switch_view(state_, view);
    // The list follows the order of the header chosen in the new view.
    const std::optional<CrewOrder> order =
        controls_of(next, list_.context()).headers[size_t(next.chosen - 1)].order;
    // The list is sorted before the state is stored, so a failed sort leaves the old view in
    // place. Leaving the wage view while sorted by wage gives column 1, hence a change to name
    // order; with an unchanged order the call is skipped and the table is not moved to its first
    // row.
    if (order && *order != list_.order()) XB_RETURN_IF_ERROR(list_.set_order(*order));
    state_ = next;
    return xbase::Status::Ok();
}

bool Overview::choose_header(int button) {
    const std::optional<OverviewState> next = crew::choose_header(state_, button, list_.context());
    if (!next) return false;
    const HeaderButtons buttons = header_buttons();
    const HeaderButton& b = buttons[size_t(button - 1)];
    // Dereferencing the order relies on the free choose_header having accepted this button, which
    // covers both its range and its order. The new column is stored only after the sort succeeds.
    if (!list_.set_order(*b.order).ok()) return false;
    state_ = *next;
    return true;
}

xbase::Status Overview::narrow_to_date(xbase::Date date) {
    state_.date = date;
    // Set before the refresh, so close rebuilds the list even if this refresh fails.
    state_.need_refresh = true;
    return list_.refresh_exp(false, date);
}

xbase::Status Overview::set_language(records::Language chrl) {
    XB_RETURN_IF_ERROR(list_.set_language(chrl));
    // The list's language change takes no date, so a narrowed overview has to be narrowed again
    // afterwards.
    if (!state_.date.empty()) return list_.refresh_exp(false, state_.date);
    return xbase::Status::Ok();
}

// Rebuilds the list without a date if narrow_to_date was called, even with an empty date;
// otherwise the list is left untouched.
xbase::Status Overview::close() {
    if (!state_.need_refresh) return xbase::Status::Ok();
    state_.need_refresh = false;
    state_.date = {};
    return list_.refresh_exp(false);
}

std::vector<OverviewRow> Overview::rows() {
    std::vector<OverviewRow> out;
    for (const CrewRow& r : list_.rows()) out.push_back(overview_row(r, state_.view));
    return out;
}

// Numbers the current row with the next value of nnnn_. A row that already has a nonzero number
// keeps it and uses up no value, which is why number_rows clears the numbers first.
xbase::Status Overview::encr_nnnn() {
    xbase::Table* t = list_.table();
    if (!t || t->eof()) return {};
    if (!storage::field_number(*t, "nnnn").is_zero()) return {};
    ++nnnn_;
    return t->put("nnnn", xbase::Value::Number(Decimal(nnnn_)));
}

// Walks C_screw in its current order, numbering rows from 1 and calling each after a row's number
// is written, so the callback can read it. The callback must leave the table on that row, because
// skip goes on from there. The first row is current again at the end.
template <class F>
xbase::Status Overview::number_rows(F&& each) {
    nnnn_ = 0;
    XB_RETURN_IF_ERROR(list_.clear_numbers());
    xbase::Table* t = list_.table();
    for (xbase::Status st = t->go_top(); !t->eof(); st = t->skip()) {
        XB_RETURN_IF_ERROR(st);
        XB_RETURN_IF_ERROR(encr_nnnn());
        each(t);
    }
    return t->go_top();
}

WageListReport Overview::wagelist_report() {
    WageListReport report;
    report.caption = caption();
    report.heading = heading_;
    report.base_currency = list_.context().SPR_cur;
    report.national_currency = wage_currency(list_.context());
    (void)number_rows([&](xbase::Table* t) {
        const CrewRow r = list_.row_at_current(*t);
        WageListLine line;
        line.nnnn = r.nnnn;
        line.names = names_text(r);
        line.period = period_text(r);
        line.rank = r.posit_nam;
        line.rating = r.rating;
        line.bonus = r.bonus;
        line.note = one_line(r.rem);
        // Summed from the rows printed, since the list's own totals keep their old values after a
        // dated refresh or a deletion.
        report.totrating += r.rating;
        report.totbonus += r.bonus;
        report.lines.push_back(std::move(line));
    });
    return report;
}

CrewListReport Overview::crewlist_report() {
    CrewListReport report;
    report.caption = caption();
    report.heading = heading_;
    (void)number_rows([&](xbase::Table* t) {
        // Read from the table after numbering, so nnnn is the number given in this pass.
        const CrewRow r = list_.row_at_current(*t);
        CrewListLine line;
        line.nnnn = r.nnnn;
        line.names = names_text(r);
        line.birth = date_text(r.birthday) + " " + util::trim(r.birthplace);
        line.national = r.national;
        line.rank = r.posit_nam;
        line.passport = r.passport;
        line.note = one_line(r.rem);
        report.lines.push_back(std::move(line));
    });
    return report;
}

// Builds text only and leaves the nnnn fields alone: rows are counted locally from 1. Table bytes
// are trimmed and converted to UTF-8 through the context's code page, which must be set.
WordList Overview::word_list(xbase::Date today) {
    const CrewContext& context = list_.context();
    const util::CodePage& cp = *context.code_page;
    auto utf8 = [&](const std::string& bytes) { return cp.to_utf8(util::trim(bytes)); };

    WordList w;
    w.language = list_.chrl();
    w.template_file = word_template(state_.view, heading_.has_charterer());
    w.bookmarks = {{"Vessel_e", utf8(heading_.vessel)},  {"Vessel_r", utf8(heading_.vessel_r)},
                   {"homeport", utf8(heading_.hport_e)}, {"homeportr", utf8(heading_.hport_r)},
                   {"flag_e", utf8(heading_.mflag_e)},   {"flag_r", utf8(heading_.mflag_r)},
                   {"sown_e", utf8(heading_.sown_e)},    {"sown_r", utf8(heading_.sown_r)}};
    // The same test picks the template, so the charterer's bookmarks are supplied just when the
    // template for lists with a charterer is used.
    if (heading_.has_charterer()) {
        w.bookmarks.push_back({"bown_e", utf8(heading_.bown_e)});
        w.bookmarks.push_back({"bown_r", utf8(heading_.bown_r)});
    }
    int n = 0;
    for (const CrewRow& r : list_.rows()) {
        // A wage row has 5 cells, without period or note. A crew row has 7, with birth date and
        // birthplace apart, unlike the single cell on screen.
        std::vector<std::string> cells = {std::to_string(++n), utf8(names_text(r))};
        if (state_.view == OverviewView::kWage) {
            cells.push_back(utf8(r.posit_nam));
            cells.push_back(word_amount(r.rating));
            cells.push_back(word_amount(r.bonus));
        } else {
            cells.push_back(date_text(r.birthday));
            cells.push_back(utf8(r.birthplace));
            cells.push_back(utf8(r.national));
            cells.push_back(utf8(r.posit_nam));
            cells.push_back(utf8(r.passport));
        }
        w.rows.push_back(std::move(cells));
    }
    // With an empty date no date bookmarks are filled. The day is padded to 2 characters, so the
    // 5th gives " 5", and the month name follows the list's language, in the genitive for Russian.
    if (!today.empty()) {
        const int m = today.month();
        w.date_bookmarks = {{"d_day", util::right_aligned(std::to_string(today.day()), 2)},
                            {"d_month", std::string(w.language == records::Language::kRussian
                                                        ? util::genitive_month_capitalised(m)
                                                        : util::english_month(m))},
                            {"d_year", std::to_string(today.year())}};
    }
    return w;
}

}  // namespace crew
