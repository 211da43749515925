// The program's help: the two compiled help files of the installation (SPR_soft\HELP\crew.chm,
// "Tessavo Help", and SPR_soft\HELP\step.chm, "Step by Step Help"), the viewer that shows them,
// and F1, which opens "Tessavo Help" on the page of the window in front.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

namespace app {

// A window and the page of crew.chm that tells about it. `window` is a screen's object name, an
// MDI window's name (oForm + screen) or a register id (the register viewer is named after it).
struct HelpTopic {
    QString window;
    QString page;
};

// Every window with its own page, the one table F1 reads.
const std::vector<HelpTopic>& help_topics();
// The page of crew.chm for `widget`: the page of the nearest window, from the widget up through
// its parents, that has one; else the page of the active MDI window; else the start page.
QString help_page_for(const QWidget* widget);
// The start page of crew.chm (the main window and the menu).
QString help_start_page();

// 1: SPR_soft\HELP\crew.chm, 2: SPR_soft\HELP\step.chm. When the file exists it becomes the
// program's help file and the viewer is started on it (on `page`, when given) without waiting;
// true when the viewer started. A missing file does nothing; a missing viewer is told, naming the
// package to install.
bool helpcall(int what_help, const QString& page = {});
// The help viewer: the per-user setting USR_HELPVIEW when set, else xchm or kchmviewer when
// installed; empty when there is none.
QString help_viewer();
// The arguments that open `file` (on `page` when not empty) in `viewer`: kchmviewer takes the
// page with -showPage, xchm and any other viewer a URL into the file.
QStringList help_viewer_arguments(const QString& viewer, const QString& file, const QString& page);
// What the user is told when no viewer is installed.
QString no_help_viewer_message();

// F1 anywhere in the program (modal screens included) opens "Tessavo Help" on the page of the
// window in front. Installed once, for the life of `owner`.
void install_help_key(QObject* owner);

}  // namespace app
