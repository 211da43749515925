// The Payments screen for the application object: "pays", reachable as oFormPays.
#pragma once

namespace pays {

void register_pays_screens();

}  // namespace pays
