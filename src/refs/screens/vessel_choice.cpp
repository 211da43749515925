/*
 * Turns a vessel name into the values the application object keeps for its current vessel, and
 * hands them over. The name comes from the register picker or from the toolbar's field; both ways
 * go through vessel_members, which reads the registers, and end in set_vessel. The field also
 * listens for vessel_changed and reloads its own copy of the name, so it follows a vessel chosen
 * elsewhere.
 */
#include "refs/screens/vessel_choice.h"

#include "app/screens/velmo.h"
#include "app/shared/text.h"
#include "refs/screens/view_kls.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {
namespace {

QString text_of(const std::string& bytes) {
    return app::shown(util::trim_right(bytes));
}

}  // namespace

VesselMembers vessel_members(const std::string& shipname) {
    VesselMembers members;
    const std::string name = util::padded(shipname, 20);
    if (util::blank(name)) return members;
    members.vessel = text_of(name);
    if (storage::TableHandle vessels("VESSEL", "shipfile");
        vessels && storage::seek_key(*vessels, name)) {
        members.vessel_r = text_of(storage::field_text(*vessels, "shipnamer"));
        members.owner = storage::field_text(*vessels, "sowner");
    }
    if (storage::TableHandle periods("CREWFIXT", "vessel"); periods) {
        std::string kod_f, wage_cur;
        // Each record of the vessel overwrites the values of the one before, so the last in tag
        // order wins: with periods A, B and C in that order, those of C remain. A vessel without
        // periods leaves both values empty.
        for (bool on = storage::seek_key(*periods, name); on && !periods->eof();
             on = periods->skip(1).ok()) {
            if (storage::field_text(*periods, "vessel") != name) break;
            kod_f = storage::field_text(*periods, "kod_f");
            wage_cur = storage::field_text(*periods, "wagecur");
        }
        members.kod_f = kod_f;
        members.wage_cur = text_of(wage_cur);
    }
    return members;
}

void choose_vessel(app::Velmo& velmo) {
    const std::string current = app::stored(velmo.mVessel);
    QWidget* window = velmo.main_window();
    const QPoint corner = window ? window->pos() : QPoint();
    const auto answer = view_kls(QStringLiteral("V_NSHIP"), corner.y() + 30, corner.x() + 50,
                                 current, false, window);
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
    // The bound variable keeps the lookup's fixed width: a shorter name is filled with blanks, a
    // longer one is cut.
    code_.resize(static_cast<size_t>(len_code), ' ');
    initname();
}

bool VesselField::storclas(const QString& what_do) {
    // The base call goes first: code_ is the variable bound to the lookup, and the members are
    // read from it afterwards.
    const bool result = app::RefCall::storclas(what_do);
    // Only another vessel makes the vessel screens rebuild.
    const VesselMembers members = vessel_members(code_);
    if (members.vessel != velmo_.mVessel) {
        velmo_.set_vessel(members.vessel, members.vessel_r, members.owner, members.kod_f,
                          members.wage_cur);
    }
    return result;
}

}  // namespace refs
