// The main menu as a table and two small procedures of the shell; its help entries are in help.h.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/screens/help.h"

class QMenuBar;

namespace app {

class Velmo;

struct MenuEntry {
    QString menu;      // the menu it belongs to
    QString text;      // the prompt, exactly; "\\-" is a separator line
    QString picture;   // the picture's file in the pictures folder; empty for a separator
    QString shortcut;  // a key sequence, or empty
    std::function<void(Velmo&)> action;
};

// The menu bar, left to right, each menu's entries in order.
const std::vector<MenuEntry>& main_menu();
// Every picture file the menu and the main window use (the installation ships them).
std::vector<QString> menu_picture_files();

// `caption` as a menu shows it as written ("&" doubled), with an access key on a letter that
// `taken` (the capitals used so far in the same menu) does not hold yet; that letter is added.
QString with_access_key(const QString& caption, QString& taken);

// Builds the menu bar from main_menu(); the pictures come from the folder `pictures` (an
// operating-system path); an entry whose picture is missing has none.
void build_menu_bar(QMenuBar& bar, Velmo& velmo, const QString& pictures);

// "Under Construction", information icon, OK.
void NotYet();
// True when there is an active screen and it is a form.
bool FormIsObject();

}  // namespace app
