// The screens of the registers for the application object: the References List ("REF_LIST")
// and the toolbar's vessel choice.
#pragma once

namespace app {
class Velmo;
}

namespace refs {

void register_refs_screens();
// Makes the toolbar's button of `velmo` choose the vessel through the vessel register.
void install_vessel_choice(app::Velmo& velmo);

}  // namespace refs
