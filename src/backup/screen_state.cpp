/*
 * Holds the screen's rules as functions over a BrState, so they work without a window. The choose
 * functions take a state and return the changed one, controls_of derives what to show from it, and
 * start runs the chosen operation. During a run, StateProgress writes each step into the same
 * state and then calls the screen back to show it.
 */
#include "backup/screen_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace backup {
namespace {

// The second modulus keeps the result in 0 to 99 for a negative year too: 1999 gives "99", 2000
// gives "00" and -1 gives "99".
std::string two_digits(int year) {
    const int yy = ((year % 100) + 100) % 100;
    return std::string(1, char('0' + yy / 10)) + char('0' + yy % 10);
}

// Runs an operation with the state marked as running, so that the screen locks its choices.
bool run_marked(BrState& s, Operation operation, const RunSettings& settings,
                RunProgress& progress) {
    s.operation = operation;
    s.running = true;
    const bool ok = run_backup(operation, s.year_choice(), settings, progress);
    s.running = false;
    return ok;
}

}  // namespace

std::string BrState::year_choice() const {
    if (year_index < 0 || year_index >= int(years.size())) return {};
    return years[size_t(year_index)];
}

std::vector<std::string> year_choices(const std::string& cur_year) {
    const int year = std::atoi(cur_year.c_str());
    std::vector<std::string> entries = {"BASE" + two_digits(year) + "-" + two_digits(year - 1)};
    // For 2026 this adds 2024 down to 1992; for 1993 it adds nothing.
    for (int y = year - 2; y >= kFirstYear; --y) entries.push_back(std::to_string(y));
    return entries;
}

BrState initial_state(const std::string& cur_year) {
    BrState s;
    s.years = year_choices(cur_year);
    return s;
}

BrControls controls_of(const BrState& s, const RunSettings& settings) {
    BrControls c;
    switch (s.operation) {
        case Operation::kNone:
            c.left_caption = "FROM :";
            c.right_caption = "TO :";
            break;
        case Operation::kRestore:
            c.left_caption = "TO";
            c.right_caption = "FROM";
            break;
        case Operation::kBackup:
        case Operation::kReindex:
            c.left_caption = "FROM";
            c.right_caption = "TO";
            break;
    }
    // File names replace the folders only during a run; left and right are ignored otherwise.
    if (s.running) {
        c.left_field = s.left;
        c.right_field = s.right;
    } else if (s.operation != Operation::kNone) {
        c.left_field = settings.program_folder;
        if (s.operation != Operation::kReindex) c.right_field = settings.backup_folder;
    }
    c.folder_label = s.folder;
    c.percent = percent_of(s.part);
    c.start_enabled = s.operation != Operation::kNone && !s.running;
    c.choices_enabled = !s.running;
    return c;
}

BrState choose_operation(BrState s, Operation operation) {
    if (!s.running) s.operation = operation;
    return s;
}

BrState choose_year(BrState s, int index) {
    // An index outside the list, such as -1, leaves the earlier choice in place.
    if (!s.running && index >= 0 && index < int(s.years.size())) s.year_index = index;
    return s;
}

int percent_of(double part) {
    // Written as a negation so that NaN also gives 0. Rounding is to the nearest whole, with 0.125
    // giving 13.
    if (!(part > 0)) return 0;
    return int(std::lround(std::min(part, 1.0) * 100));
}

bool start(BrState& s, const RunSettings& settings, RunProgress& progress) {
    // Kept apart because run_marked overwrites s.operation, and the reindex after a restore sets
    // it to kReindex.
    const Operation chosen = s.operation;
    bool ok = chosen != Operation::kNone && run_marked(s, chosen, settings, progress);
    if (ok && chosen == Operation::kRestore) {
        ok = run_marked(s, Operation::kReindex, settings, progress);
    }
    s.operation = Operation::kNone;
    return ok;
}

void StateProgress::folder(const std::string& name) {
    state_.folder = name;
    if (changed_) changed_();
}

void StateProgress::fields(const std::string& left, const std::string& right) {
    state_.left = left;
    state_.right = right;
    if (changed_) changed_();
}

void StateProgress::shape_col(double part) {
    state_.part = part;
    if (changed_) changed_();
}

}  // namespace backup
