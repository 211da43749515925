/*
 * Binds five text boxes to the viewer's memory record and refills them from it whenever a record
 * is shown.
 */
#include "refs/screens/editors/ed_stran.h"

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {

EdStran::EdStran(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Country Code"), "kod_count", "kod_count", true);
    name_count = add_box(QStringLiteral("Country Name"), "name_count", "name_count", true);
    namr_count = add_box(QStringLiteral("Страна"), "namr_count", "namr_count", true);
    kod_val = add_box(QStringLiteral("Currency Code"), "kod_val", "kod_val", true);
    val_engnam = add_box(QStringLiteral("Currency Name"), "val_engnam", "val_engnam", true);
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdStran::refresh_edit(const QString&) {
    binder_->load();
}

// Raises the viewer's changed flag on each call, whatever the answer; the Russian name and both
// currency boxes may stay blank.
bool EdStran::check_save() {
    viewer_.waschanged = true;
    return filled(Text1) && filled(name_count);
}

}  // namespace refs
