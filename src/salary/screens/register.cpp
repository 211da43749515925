/*
 * Ties the screen name "crew" to a factory that creates a new CrewScreen on each call, parented to
 * the velmo's main window.
 */
#include "salary/screens/register.h"

#include "app/screens/velmo.h"
#include "salary/screens/crew_screen.h"

namespace salary_screens {

void register_salary_screens() {
    app::Velmo::register_screen(QStringLiteral("crew"),
                                [](app::Velmo& velmo, const QVariant&) -> QWidget* {
                                    return new CrewScreen(velmo, velmo.main_window());
                                });
}

}  // namespace salary_screens
