// Makes the administration screens known to the application object: "admin" (the options screen:
// "STOR" opens it for correction at start, the menu opens it after the ADMIN password).
#pragma once

namespace admin_screens {

void register_screens();

}  // namespace admin_screens
