/*
 * Puts the "b_r" screen into app::Velmo with a factory that reads the level from SPR_P_ADM at each
 * opening and returns null when access_granted() refuses it.
 */
#include "backup/screens/register.h"

#include "app/screens/velmo.h"
#include "app/shared/passw.h"
#include "backup/screens/b_r.h"

namespace backup_screens {

void register_backup_screens() {
    app::Velmo::register_screen(
        QStringLiteral("b_r"), [](app::Velmo& velmo, const QVariant&) -> QWidget* {
            const int level = static_cast<int>(velmo.state().vars.number("SPR_P_ADM", 3));
            if (!app::access_granted(level)) return nullptr;
            return new BackupScreen(velmo.main_window());
        });
}

}  // namespace backup_screens
