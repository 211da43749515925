#include "refs/register.h"

#include <QTimer>

#include "app/velmo.h"
#include "refs/editors/editor_form.h"
#include "refs/ref_list.h"
#include "refs/vessel_choice.h"

namespace refs {

void register_refs_screens() {
    install_register_editors();
    app::Velmo::register_screen(QStringLiteral("REF_LIST"),
                                [](app::Velmo& velmo, const QVariant&) -> QWidget* {
                                    return new RefList(velmo.main_window());
                                });
    // The application object is made after the screens are registered: its vessel choice is
    // set once it exists, at the first turn of the event loop, before any click can reach it.
    if (app::Velmo* velmo = app::oVelmo()) {
        install_vessel_choice(*velmo);
    } else {
        QTimer::singleShot(0, [] {
            if (app::Velmo* velmo = app::oVelmo()) install_vessel_choice(*velmo);
        });
    }
}

void install_vessel_choice(app::Velmo& velmo) {
    velmo.choose_vessel = choose_vessel;
}

}  // namespace refs
