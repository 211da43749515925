/*
 * Reads text settings from the run's variables and puts the delete question to the user through
 * the shared interaction object.
 */
#include "app/shared/questions.h"

#include "app/run_state.h"
#include "util/interaction.h"
#include "util/text.h"

namespace app {

std::string setting(std::string_view name, std::string_view fallback) {
    const MemVars& vars = run_state().vars;
    if (vars.is_text(name)) {
        std::string value = util::trim(vars.text(name));
        // A text of blanks trims to nothing and gives the fallback, as a value that is not text
        // does.
        if (!value.empty()) return value;
    }
    return std::string(fallback);
}

std::string delete_question(std::string_view what) {
    return "Delete " + std::string(what) + " ?";
}

bool ask_delete(std::string_view what) {
    return util::interaction().ask(delete_question(what), util::Buttons::kYesNo,
                                   util::Icon::kQuestion, util::Answer::kNo) == util::Answer::kYes;
}

}  // namespace app
