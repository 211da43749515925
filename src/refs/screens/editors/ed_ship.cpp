/*
 * Builds the vessel form and ties its controls to the viewer's memory record by two routes: text
 * boxes go through the shared binder, lookups through a bound variable of their own. Showing a
 * record therefore takes two steps, the binder's load and then a name refresh of each visible
 * lookup.
 */
#include "refs/screens/editors/ed_ship.h"

#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"

namespace refs {

EdShip::EdShip(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("M/V"), "shipname", "shipname", true);
    shipnamer = add_box(QStringLiteral("Судно"), "shipnamer", "shipnamer", true);
    type = add_box(QStringLiteral("Type"), "type", "type");
    // The pattern admits digits only, from none to seven, so the box may be left empty.
    dwt = add_box(QStringLiteral("DWT"), "dwt", "dwt", false, QStringLiteral("\\d{0,7}"));
    flag = add_lookup(QStringLiteral("Flag"), QStringLiteral("V_NSTRAN"), "flag", 2);
    homeport = add_lookup(QStringLiteral("Home Port"), QStringLiteral("V_NPORTS"), "homeport", 4);
    sowner = add_lookup(QStringLiteral("Ship's Own"), QStringLiteral("V_NFIRM"), "sowner", 4);

    // Not on the form: the record's bareboat owner is written back unchanged.
    bowner = new app::RefCall(QStringLiteral("V_NFIRM"), this);
    bowner->setObjectName(QStringLiteral("bowner"));
    bowner->len_code = 4;
    bowner->isinedform = true;
    bowner->var_code = app::bind_memory(viewer.m, "bowner");
    bowner->host = &viewer;
    bowner->hide();
    bowner->setEnabled(false);
    fit_to_fields(this, viewer.config.nam_bd);
}

app::RefCall* EdShip::add_lookup(const QString& caption, const QString& register_id,
                                 const char* field, int len_code) {
    auto* lookup = new app::RefCall(register_id, this);
    lookup->setObjectName(QString::fromLatin1(field));
    lookup->len_code = len_code;
    lookup->isinedform = true;
    lookup->var_code = app::bind_memory(viewer_.m, field);
    lookup->host = &viewer_;
    add_row(caption, lookup);
    return lookup;
}

// The hidden bowner is left out because its name is not displayed.
void EdShip::refresh_edit(const QString&) {
    binder_->load();
    flag->initname();
    homeport->initname();
    sowner->initname();
}

// The viewer's changed flag is set before the test, so it is raised even when a blank name makes
// the answer false.
bool EdShip::check_save() {
    viewer_.waschanged = true;
    return filled(Text1);
}

}  // namespace refs
