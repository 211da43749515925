/*
 * Edits a port: two name boxes and a country lookup bound to kod_cntry in the viewer's memory
 * record. Only the first name is needed for a save; the second name and the country may stay
 * empty.
 */
#include "refs/screens/editors/ed_port.h"

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {

EdPort::EdPort(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Port Name"), "name_port", "name_port", true);
    namer_port = add_box(QStringLiteral("Порт"), "namer_port", "namer_port", true);
    country = new app::RefCall(QStringLiteral("V_NSTRAN"), this);
    country->setObjectName(QStringLiteral("country"));
    country->len_code = 2;
    country->isinedform = true;
    country->var_code = app::bind_memory(viewer.m, "kod_cntry");
    country->host = &viewer;
    add_row(QStringLiteral("Country"), country);
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdPort::refresh_edit(const QString&) {
    binder_->load();
    // Comes after the load, as in the other editors with such lookups.
    country->initname();
}

bool EdPort::check_save() {
    viewer_.waschanged = true;
    return filled(Text1);
}

}  // namespace refs
