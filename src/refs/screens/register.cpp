#include "refs/screens/register.h"

#include <QTimer>

#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/editors/editor_form.h"
#include "refs/screens/ref_list.h"
#include "refs/screens/vessel_choice.h"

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
    velmo.make_vessel_field = [&velmo](app::VesselLookup& lookup) {
        auto* field = new VesselField(velmo, &lookup);
        field->ref_name->setFixedWidth(box_width_for(field->ref_name, 20, true));  // 20 capitals
        lookup.adopt(field, field->ref_name, field->ref_comm);
    };
    if (velmo.oToolBar) velmo.make_vessel_field(*velmo.oToolBar->men_ves1->ref_calltyp);
}

}  // namespace refs
