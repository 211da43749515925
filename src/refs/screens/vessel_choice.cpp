/*
 * Turns a vessel name into the set of members that the application object holds, and offers two
 * ways to choose that name: a modal picker and a toolbar field. Both read the members through
 * vessel_members and hand them to set_vessel in one call. The field also fills itself again from
 * mVessel on vessel_changed.
 */
#include "refs/screens/vessel_choice.h"

#include "app/screens/velmo.h"
#include "app/shared/text.h"
#include "refs/screens/view_kls.h"
#include "refs/vessel_record.h"
#include "util/text.h"

namespace refs {
namespace {

QString text_of(const std::string& bytes) {
    return app::shown(util::trim_right(bytes));
}

}  // namespace

VesselMembers vessel_members(const std::string& shipname) {
    const VesselRecord record = vessel_record(shipname);
    VesselMembers members;
    // A record without a name leaves every member empty, owner and kod_f included.
    if (record.vessel.empty()) return members;
    members.vessel = text_of(record.vessel);
    members.vessel_r = text_of(record.vessel_r);
    members.owner = record.owner;
    members.kod_f = record.kod_f;
    members.wage_cur = text_of(record.wage_cur);
    return members;
}

void choose_vessel(app::Velmo& velmo) {
    const std::string current = app::stored(velmo.mVessel);
    QWidget* window = velmo.main_window();
    const QPoint corner = window ? window->pos() : QPoint();
    const auto answer = view_kls(QStringLiteral("V_NSHIP"), corner.y() + 30, corner.x() + 50,
                                 current, false, window);
    // CANCEL still answers with the entry the picker started on, if that was found and nothing was
    // saved meanwhile.
    const VesselMembers members = vessel_members(answer.value_or(std::string{}));
    velmo.set_vessel(members.vessel, members.vessel_r, members.owner, members.kod_f,
                     members.wage_cur);
}

VesselField::VesselField(app::Velmo& velmo, QWidget* parent)
    : app::RefCall(QStringLiteral("V_NSHIP"), parent), velmo_(velmo) {
    iscode_name = true;
    var_code = app::bind_variable(code_);
    connect(&velmo_, &app::Velmo::vessel_changed, this, &VesselField::show_current);
    show_current();
}

void VesselField::show_current() {
    code_ = app::stored(velmo_.mVessel);
    // code_ keeps the full width: at 20 bytes, a 7-byte name gets 13 spaces.
    code_.resize(static_cast<size_t>(len_code), ' ');
    initname();
}

bool VesselField::storclas(const QString& what_do) {
    const bool result = app::RefCall::storclas(what_do);
    // Only another vessel makes the vessel screens rebuild.
    const VesselMembers members = vessel_members(code_);
    // vessel_members trims the name, so the padding in code_ cannot make the same vessel look new.
    if (members.vessel != velmo_.mVessel) {
        velmo_.set_vessel(members.vessel, members.vessel_r, members.owner, members.kod_f,
                          members.wage_cur);
    }
    return result;
}

}  // namespace refs
