/*
 * Registers under "pays" a factory that builds a new PaysScreen, ignoring the QVariant argument.
 */
#include "pays/screens/register.h"

#include "app/screens/velmo.h"
#include "pays/screens/pays_screen.h"

namespace pays {

void register_pays_screens() {
    app::Velmo::register_screen(
        QStringLiteral("pays"),
        [](app::Velmo& velmo, const QVariant&) -> QWidget* { return new PaysScreen(velmo); });
}

}  // namespace pays
