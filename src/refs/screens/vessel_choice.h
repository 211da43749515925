// The choice of the current vessel (the toolbar's button and "Select Vessel      "): the vessel
// register as a picker, then the application object's vessel members from the registers.
//
// Names (mVessel, mvessel_r, mWageCur) are held as text; record codes (mOwn, mKod_f) as their
// bytes, since codes are keys and not text.
#pragma once

#include <QString>
#include <string>

#include "app/shared/ref_call.h"

namespace app {
class Velmo;
}

namespace refs {

struct VesselMembers {
    QString vessel, vessel_r;
    std::string owner, kod_f;  // record codes (bytes)
    QString wage_cur;
};

// The members for the vessel `shipname` (bytes): its Russian name and owner from VESSEL, and the
// latest charter period (the vessel's last record in the `vessel` tag of CREWFIXT) with its wage
// currency. All empty for a blank name.
VesselMembers vessel_members(const std::string& shipname);

// Opens the vessel picker on the current vessel and sets the members from the answer.
void choose_vessel(app::Velmo& velmo);

// The toolbar's vessel field: a lookup field on the vessel register whose store sets the current
// vessel; a name typed into it is looked up when it is left, and its button opens the picker.
class VesselField : public app::RefCall {
    Q_OBJECT
  public:
    VesselField(app::Velmo& velmo, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    void show_current();
    app::Velmo& velmo_;
    std::string code_;  // the vessel's name, as the register holds it (20 bytes)
};

}  // namespace refs
