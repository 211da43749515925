// The Backup & Restore & Reindex screen's state and the rules of its controls, without widgets:
// the year choice, the operation, what the captions and fields show, the folder label and the
// progress bar. The screen keeps one BrState, shows what controls_of gives, and runs START
// through start().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backup/run.h"

namespace backup {

inline constexpr int kFirstYear = 1992;  // the year choice's last entry

struct BrState {
    std::vector<std::string> years;  // the year choice's entries
    int year_index = 0;              // the entry chosen
    Operation operation = Operation::kNone;
    // While a run goes: the folder handled, the two fields' names and the share done.
    std::string folder;
    std::string left, right;
    double part = 0;
    bool running = false;

    std::string year_choice() const;
};

struct BrControls {
    std::string left_caption;   // "FROM :" before a choice, then "FROM" or "TO"
    std::string right_caption;  // "TO :" before a choice, then "TO" or "FROM"
    std::string left_field;
    std::string right_field;
    std::string folder_label;
    int percent = 0;  // the bar, 0 to 100
    bool start_enabled = false;
    bool choices_enabled = true;  // the year choice, the operations and the close button
};

// The entries of the year choice for the working year: "BASE" + its last two digits + "-" + the
// previous year's (BASE26-25), then every year from the working year minus 2 down to 1992.
std::vector<std::string> year_choices(const std::string& cur_year);

// The screen as it opens: the first entry chosen, no operation, the bar empty.
BrState initial_state(const std::string& cur_year);

// The fields show SPR_soft on the left and SPR_back on the right (empty for the reindex) until a
// run puts the names of the files in them.
BrControls controls_of(const BrState& s, const RunSettings& settings);

BrState choose_operation(BrState s, Operation operation);
BrState choose_year(BrState s, int index);

// The share done, limited to 0 ... 1, as a whole percentage.
int percent_of(double part);

// START: backup(choice); a restore that succeeded is followed by the reindex of the same years,
// without a question. Then no operation is chosen. `progress` sees every step. True when every
// run succeeded.
bool start(BrState& s, const RunSettings& settings, RunProgress& progress);

// The progress of a run kept in the state, for a screen that shows the state after each step.
class StateProgress : public RunProgress {
  public:
    StateProgress(BrState& state, std::function<void()> changed)
        : state_(state), changed_(std::move(changed)) {}
    void folder(const std::string& name) override;
    void fields(const std::string& left, const std::string& right) override;
    void shape_col(double part) override;

  private:
    BrState& state_;
    std::function<void()> changed_;
};

}  // namespace backup
