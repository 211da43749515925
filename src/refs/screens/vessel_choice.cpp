#include "refs/screens/vessel_choice.h"

#include "app/screens/velmo.h"
#include "app/shared/text.h"
#include "refs/screens/view_kls.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {
namespace {

QString text_of(const std::string& bytes) {
    return app::shown(util::trim_right(bytes));
}

// A catalogue table opened for one read, closed again.
class ReadTable {
  public:
    explicit ReadTable(const char* name) : handle_(name), table_(handle_.table()) {}
    xbase::Table* operator->() const { return table_; }
    explicit operator bool() const { return table_ != nullptr; }
    std::string text(const char* field) const {
        auto value = table_->get(field);
        return value.ok() ? value->text() : std::string{};
    }

  private:
    storage::TableHandle handle_;
    xbase::Table* table_ = nullptr;
};

}  // namespace

VesselMembers vessel_members(const std::string& shipname) {
    VesselMembers members;
    std::string name = shipname.substr(0, 20);
    if (util::blank(name)) return members;
    name.resize(20, ' ');
    members.vessel = text_of(name);
    if (ReadTable vessels("VESSEL"); vessels && vessels->set_order("shipfile").ok()) {
        auto found = vessels->seek(xbase::ExprValue::Char(name));
        if (found.ok() && *found) {
            members.vessel_r = text_of(vessels.text("shipnamer"));
            members.owner = vessels.text("sowner");
        }
    }
    if (ReadTable periods("CREWFIXT"); periods && periods->set_order("vessel").ok()) {
        auto found = periods->seek(xbase::ExprValue::Char(name));
        std::string kod_f, wage_cur;
        for (bool on = found.ok() && *found; on && !periods->eof(); on = periods->skip(1).ok()) {
            if (periods.text("vessel") != name) break;
            kod_f = periods.text("kod_f");
            wage_cur = periods.text("wagecur");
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
    code_.resize(static_cast<size_t>(len_code), ' ');
    initname();
}

bool VesselField::storclas(const QString& what_do) {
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
