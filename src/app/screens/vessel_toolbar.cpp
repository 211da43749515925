/*
 * Shows the current vessel in the toolbar and passes a click on its button to Velmo's
 * choose_vessel hook. The widgets nest as toolbar, VesselChoice and VesselLookup, and the text
 * follows Velmo's vessel_changed signal. Another field can take the place of the plain box and
 * button through adopt(), after which name and ref_comm point to the new widgets.
 */
#include "app/screens/vessel_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/screens/menu.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"

namespace app {

VesselLookup::VesselLookup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ref_calltyp"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("vessel_name"));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    // A vessel name has 20 characters.
    name->setFixedWidth(name->fontMetrics().averageCharWidth() * 24);
    ref_comm = new QToolButton(this);
    ref_comm->setObjectName(QStringLiteral("ref_comm"));
    ref_comm->setText(QStringLiteral("..."));
    ref_comm->setToolTip(tr("Select Vessel"));
    layout->addWidget(name);
    layout->addWidget(ref_comm);
}

void VesselLookup::adopt(QWidget* field, QLineEdit* box, QToolButton* button) {
    // The old box and button leave the layout as they are deleted. Both pointers are then
    // replaced, because show_vessel() writes through name.
    delete name;
    delete ref_comm;
    name = box;
    ref_comm = button;
    layout()->addWidget(field);
}

VesselChoice::VesselChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("men_ves1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(tr("Vessel"), this));
    ref_calltyp = new VesselLookup(this);
    layout->addWidget(ref_calltyp);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

VesselToolBar::VesselToolBar(Velmo& velmo, QWidget* parent)
    : QToolBar(tr("Vessel"), parent), velmo_(velmo) {
    setObjectName(QStringLiteral("oToolBar"));
    setMovable(false);
    men_ves1 = new VesselChoice(this);
    addWidget(men_ves1);
    connect(men_ves1->ref_calltyp->ref_comm, &QToolButton::clicked, this, [this] {
        guarded([this] {
            if (velmo_.choose_vessel) {
                velmo_.choose_vessel(velmo_);
            } else {
                NotYet();
            }
        });
    });
    // This comes after the click was connected. If the hook adopts another button, the old one is
    // deleted together with its connection, so the new button needs click handling of its own.
    if (velmo_.make_vessel_field) velmo_.make_vessel_field(*men_ves1->ref_calltyp);
    connect(&velmo_, &Velmo::vessel_changed, this, &VesselToolBar::show_vessel);
    // A vessel set before the toolbar existed sent it no signal, so it is shown once here.
    show_vessel();
}

// The vessel box may be left (and a vessel chosen) as the toolbar goes: no slot of a toolbar half
// gone is called.
VesselToolBar::~VesselToolBar() {
    disconnect(&velmo_, nullptr, this, nullptr);
}

void VesselToolBar::show_vessel() {
    // Only the shown text is trimmed; mVessel keeps its blanks.
    men_ves1->ref_calltyp->name->setText(velmo_.mVessel.trimmed());
}

}  // namespace app
