#pragma once

namespace expiry {

// Registers the Documents Expiry window ("expiry") with the application object.
void register_expiry_screens();

}  // namespace expiry
