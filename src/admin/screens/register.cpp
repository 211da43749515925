/*
 * Registers under the name "admin" a factory that builds the options screen, choosing its mode
 * from the start parameter and the outcome of the password check.
 */
#include "admin/screens/register.h"

#include "admin/screens/options_screen.h"
#include "app/screens/velmo.h"
#include "app/shared/passw.h"

namespace admin_screens {

void register_screens() {
    app::Velmo::register_screen(
        QStringLiteral("admin"), [](app::Velmo& velmo, const QVariant& param) -> QWidget* {
            const int level = static_cast<int>(velmo.state().vars.number("SPR_P_ADM", 3));
            if (param.toString() == QStringLiteral("STOR")) {
                // passw answers true on a refusal. With "STOR" the screen still opens, limited to
                // kStartFoldersOnly; without it a refusal gives no screen.
                const bool refused = app::passw(level);
                return new OptionsScreen(
                    velmo.state(),
                    refused ? OptionsScreen::Mode::kStartFoldersOnly : OptionsScreen::Mode::kStart,
                    velmo.main_window());
            }
            if (app::passw(level)) return nullptr;
            return new OptionsScreen(velmo.state(), OptionsScreen::Mode::kMenu,
                                     velmo.main_window());
        });
}

}  // namespace admin_screens
