/*
 * Installs the factory of the screen "analys". The level is read whenever the factory runs, 3 if
 * SPR_P_AN is no number; refused access yields nullptr instead of a screen.
 */
#include "analysis/screens/register.h"

#include "analysis/screens/analys_screen.h"
#include "app/screens/velmo.h"
#include "app/shared/passw.h"

namespace analysis {

void register_analysis_screens() {
    app::Velmo::register_screen(
        QStringLiteral("analys"), [](app::Velmo& velmo, const QVariant&) -> QWidget* {
            const int level = static_cast<int>(velmo.state().vars.number("SPR_P_AN", 3));
            if (!app::access_granted(level)) return nullptr;
            return new AnalysScreen(velmo);
        });
}

}  // namespace analysis
