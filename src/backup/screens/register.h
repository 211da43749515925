// The Backup & Restore & Reindex screen for the application object: "B_r", kept as oFormB_r
// while it is open. It opens after the password of the module ADMIN.
#pragma once

namespace backup_screens {

void register_backup_screens();

}  // namespace backup_screens
