// The crew list of the current vessel (the crew screen `screw`): the scratch table C_screw with one
// row per listed assignment, rebuilt by refresh_exp, ordered by the header buttons, and the state
// the screen shows (caption, count, the two sums, which pages are enabled).
//
// C_screw is "S" + NAME_TMP in the temporary folder, open exclusively under the alias C_screw, with
// the tags kod_scr, dat_from, fam_name (fam_name+giv_name), position (posit_numb) and rating; the
// initial order is fam_name. It goes with its memo and index files when the CrewList goes.
//
// Texts in the rows are table bytes in the code page; the screen converts them when it shows them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crew/crew_context.h"
#include "crew/screen_state.h"
#include "crew/wage.h"
#include "platform/xbase/date.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_index.h"
#include "storage/scratch.h"

namespace crew {

inline constexpr char kScrewAlias[] = "C_screw";

const char* tag_of(CrewOrder order);

const std::vector<xbase::FieldSpec>& c_screw_layout();
const std::vector<xbase::TagSpec>& c_screw_tags();

// One row of C_screw.
struct CrewRow {
    std::string kod_scr;  // code bytes
    std::string kod_man;
    xbase::Date dat_from;
    xbase::Date dat_till;
    std::string position;
    std::string posit_nam;   // rank name in the list's language
    std::string posit_numb;  // rank number, "001"
    Decimal rating;          // monthly wage, base currency
    Decimal bonus;           // monthly wage, national currency
    Decimal factor;
    Decimal pbonus;  // the personal bonus as entered
    std::string fam_name;
    std::string giv_name;
    std::string fam2_name;  // the patronymic in Russian, empty in English
    bool archives = false;
    xbase::Date birthday;
    std::string birthplace;
    std::string national;
    std::string passport;
    int nnnn = 0;
    std::string rem;
};

// Family, given and patronymic names, each trimmed, joined by single blanks (empty ones left out).
std::string names_text(const CrewRow& row);
// Start date + "-" + end date, day.month.year; an empty date is left out ("01.03.2026-").
std::string period_text(const CrewRow& row);
// day.month.year, or empty for the empty date.
std::string date_text(xbase::Date date);

// The crew screen's grid row: names, rank name, the two wages with 2 decimals, the period.
std::array<std::string, 5> screw_cells(const CrewRow& row);

// Whether an assignment is listed: with a date, when it is on board on that date (start on or
// before it, end empty or on or after it); without one, by the status.
bool assignment_listed(xbase::Date dat_from, xbase::Date dat_till, CrewStatus status,
                       xbase::Date date_list);

enum class DeleteResult { kDeleted, kGone };

class CrewList {
  public:
    // Creates C_screw and opens it; the list is empty until the first refresh.
    static xbase::Result<std::unique_ptr<CrewList>> create(CrewContext context);
    ~CrewList();
    CrewList(const CrewList&) = delete;
    CrewList& operator=(const CrewList&) = delete;

    // The current vessel changed (the application object's report): takes the new context and
    // refreshes.
    [[nodiscard]] xbase::Status set_context(CrewContext context);
    const CrewContext& context() const { return context_; }

    // refresh_exp(noclear, date_list): rebuilds C_screw from the tables. With a date it lists the
    // crew on board on that date and leaves the totals and page states as they were; with
    // `noclear` the rows are appended to those there.
    xbase::Status refresh_exp(bool noclear = false, xbase::Date date_list = {});

    // Status and language buttons: each change refreshes the list.
    xbase::Status set_status(CrewStatus status);
    xbase::Status set_language(records::Language chrl);
    CrewStatus status() const { return state_.status; }
    records::Language chrl() const { return state_.chrl; }
    // The list's status, language, order, count and sums (the screen adds its page).
    const CrewState& state() const { return state_; }

    // A header button: orders C_screw by its tag and moves to the first row.
    xbase::Status set_order(CrewOrder order);
    CrewOrder order() const { return state_.order; }

    // "Vessel's Crew << " + trimmed vessel name + " >>".
    const std::string& caption() const { return caption_; }
    const CrewTotals& totals() const { return state_.totals; }
    bool edit_enabled() const { return state_.has_rows; }  // EDIT: the list has rows
    bool wage_enabled() const { return state_.status == CrewStatus::kOperating; }  // WAGE page
    // The wage table found at the last refresh (mkod_t) and its lines.
    const std::string& mkod_t() const { return wage_table_.kod_t; }
    const WageTable& wage_table() const { return wage_table_; }

    // Every row in the current order; C_screw is left on its first row.
    std::vector<CrewRow> rows();
    // The record numbers of the rows in the current order, for a grid that reads each row when
    // it shows it (row_at); C_screw is left on its first row.
    std::vector<uint32_t> row_order();
    // The row at record `recno` of C_screw (C_screw moves there); none for a record not listed.
    std::optional<CrewRow> row_at(uint32_t recno);
    // The record of an assignment's row, if listed.
    std::optional<uint32_t> recno_of(const std::string& kod_scr);
    // The row of an assignment, if listed.
    std::optional<CrewRow> row(const std::string& kod_scr);
    // The number of listed rows (the table's, which the count box follows after a deletion).
    int row_count();

    // Deletes the assignment under its lock (the screen has asked), notes the deletion, drops the
    // row and lowers the count by 1 (the sums keep their values until the next refresh). An
    // assignment another workstation removed meanwhile, or one whose record cannot be locked or
    // deleted, is kGone: nothing deleted, count unchanged.
    DeleteResult delete_assignment(const std::string& kod_scr);

    // The wage panel of a listed row (ini_h with the WAGE page active).
    WagePanel wage_panel(const CrewRow& row) const;

    // The row numbers of the overview's printed lists.
    xbase::Status clear_numbers();
    xbase::Status set_number(const std::string& kod_scr, int nnnn);

    // C_screw itself, for a grid model that reads rows on demand, and its current row.
    xbase::Table* table();
    static CrewRow row_at_current(xbase::Table& c_screw);
    const std::string& scratch_name() const { return scratch_.name(); }

  private:
    CrewList(storage::ScratchTable scratch, CrewContext context)
        : scratch_(std::move(scratch)), context_(std::move(context)) {}
    xbase::Status empty_table();
    xbase::Status append_row(const CrewRow& row);

    storage::ScratchTable scratch_;
    CrewContext context_;
    CrewState state_;
    std::string caption_;
    WageTable wage_table_;
};

// What the delete question names: the family and given names (UTF-8).
std::string deletion_name(const CrewRow& row, const util::CodePage& code_page);

}  // namespace crew
