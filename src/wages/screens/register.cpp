/*
 * Registers a factory that builds a new TabsScreen for the Velmo passed in; the variant argument
 * is ignored.
 */
#include "wages/screens/register.h"

#include "app/screens/velmo.h"
#include "wages/screens/tabs_screen.h"

namespace wages_screens {

void register_wages_screens() {
    app::Velmo::register_screen(
        QStringLiteral("tabs"),
        [](app::Velmo& velmo, const QVariant&) -> QWidget* { return new TabsScreen(velmo); });
}

}  // namespace wages_screens
