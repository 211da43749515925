// Helpers of the shell's tests: the one QApplication on the offscreen platform, private folders
// for the drive roots and the per-user data, actions on the next modal window, and a small
// installation on disk that passes the folder check.
#pragma once

#include <vector>

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "app/run_state.h"
#include "support/test_support.h"

namespace app_testing {

// Creates the application once (offscreen platform, XDG_DATA_HOME in a private folder) and resets
// the run's state, the end request, the drive roots and the fixed year.
void fresh_run();

// Runs `action` on the next modal window as soon as it is up (polling the event loop), once.
void on_next_modal(std::function<void(QWidget*)> action);
// Processes events until `condition` holds or 10 seconds went by; true when it holds.
bool process_until(const std::function<bool()>& condition);

// Folders of an installation under `root` that pass ok_path: program folder with the program
// file, CLASS with shipfile.dbf, PICT with main.bmp, BACK; the settings point at them.
struct Installation {
    std::string soft, klas, pict, back;  // stored paths
};
Installation make_installation(const std::filesystem::path& root, app::RunState& state);

// Types `text` into `widget` key by key (any characters, Cyrillic included).
void type_text(QWidget* widget, const QString& text);

// `text` padded with blanks to 40 characters, as the options screen shows folders.
inline QString padded40(const QString& text) {
    return text.leftJustified(40, QLatin1Char(' '));
}

// Saves a picture of `widget` under the build folder (screenshots/<name>.png); the file's path.
std::string save_screenshot(QWidget& widget, const QString& name);

// The access keys of a window that clash or are missing: "Alt+A: ADD, ARCHIVE" for a key two
// controls (buttons, buddied captions, page tabs, group titles) share, "no key: OK" for an
// enabled push button without one. Hidden controls count: a page not shown still holds its keys.
// Empty when every key is used once. `headers`: buttons that stand for a grid's column headers,
// which no key reaches.
std::vector<std::string> access_key_faults(QWidget& window,
                                           const std::vector<QWidget*>& headers = {});

}  // namespace app_testing
