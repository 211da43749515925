/*
 * Builds an editor form with two boxes, for kod and name, and lets saving pass only while the kod
 * box is filled.
 */
#include "refs/editors/ed_name.h"

#include "refs/view_kls.h"

namespace refs {

EdName::EdName(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("NAME"), "kod", "kod", true);
    note = add_box(QStringLiteral("NOTE"), "name", "name");
}

void EdName::refresh_edit(const QString&) {
    binder_->load();
}

bool EdName::check_save() {
    viewer_.waschanged = true;
    return filled(Text1);
}

}  // namespace refs
