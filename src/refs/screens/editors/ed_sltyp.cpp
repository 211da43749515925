/*
 * Edits one salary item type, with text boxes and a drop-down list tied to the viewer's memory
 * record through the shared binder. Each load also decides which controls are open, from the
 * item's code.
 */
#include "refs/screens/editors/ed_sltyp.h"

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "util/text.h"

namespace refs {

EdSltyp::EdSltyp(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Payment Name"), "name_typ", "name_typ");
    namer_typ = add_box(QStringLiteral("Payment Name (Russian)"), "namer_typ", "namer_typ");
    typ_typ = new QComboBox(this);
    typ_typ->setObjectName(QStringLiteral("typ_typ"));
    typ_typ->addItems({QStringLiteral("Per Month"), QStringLiteral("Per Month * Factor"),
                       QStringLiteral("Per Day"), QStringLiteral("Per Voyage"),
                       QStringLiteral("Per Day (M)")});
    binder_->bind_position(typ_typ, "typ_typ");
    add_row(QStringLiteral("Type"), typ_typ);
    // Up to four digits, then optionally a point and up to five decimals: 1234.56789 fits, 12345
    // does not.
    mult = add_box(QStringLiteral("Factor"), "mult", "mult", false,
                   QStringLiteral("\\d{0,4}(\\.\\d{0,5})?"));
    numb =
        add_box(QStringLiteral("Table Number"), "numb", "numb", false, QStringLiteral("\\d{0,3}"));
    fit_to_fields(this, viewer.config.nam_bd);
}

void EdSltyp::refresh_edit(const QString&) {
    binder_->load();
    // The code has no box here, so it is read from the memory record; if the field is absent, the
    // item counts as ordinary.
    const xbase::Value* code = viewer_.m.find("kod_typ");
    const bool bonus = code && util::trim(code->text()) == kPersonalBonusCode;
    for (QWidget* control : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(namer_typ),
                             static_cast<QWidget*>(typ_typ), static_cast<QWidget*>(mult)}) {
        // Set both ways, so the controls open again when an ordinary item follows the bonus item.
        control->setEnabled(!bonus);
    }
}

bool EdSltyp::check_save() {
    viewer_.waschanged = true;
    // The index is -1 while no type is chosen.
    return filled(Text1) && typ_typ->currentIndex() >= 0;
}

}  // namespace refs
