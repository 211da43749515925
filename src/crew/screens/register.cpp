/*
 * Makes the crew screen known to the application under the name "screw", with a factory that
 * builds a new Screw per call.
 */
#include "crew/screens/register.h"

#include "app/screens/velmo.h"
#include "crew/screens/screw.h"

namespace crew_screens {

void register_crew_screens() {
    app::Velmo::register_screen(QStringLiteral("screw"),
                                [](app::Velmo& velmo, const QVariant&) -> QWidget* {
                                    return new Screw(velmo, velmo.main_window());
                                });
}

}  // namespace crew_screens
