#include "app/screens/menu.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

#include "app/run_state.h"
#include "app/screens/main_window.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace app {
namespace {

std::function<void(Velmo&)> open(const char* name) {
    return [name](Velmo& velmo) { velmo.DoSinglForm(QString::fromLatin1(name)); };
}

void open_backup(Velmo& velmo) {
    // The backup screen is opened directly and kept as oFormB_r.
    if (QWidget* open = velmo.form(QStringLiteral("B_r"))) {
        open->raise();
        return;
    }
    velmo.DoSinglForm(QStringLiteral("B_r"));
}

}  // namespace

const std::vector<MenuEntry>& main_menu() {
    static const std::vector<MenuEntry> entries = {
        {"Operating", "Select Vessel      ", "sel_ves.bmp", "",
         [](Velmo& velmo) {
             if (velmo.oToolBar) velmo.oToolBar->men_ves1->ref_calltyp->ref_comm->click();
         }},
        {"Operating", "Vessel's Crew      ", "screw.bmp", "", open("screw")},
        {"Operating", "Salary Lists       ", "crew.bmp", "", open("crew")},
        {"Operating", "Wages Of Crew      ", "tabs.bmp", "", open("tabs")},
        {"Operating", "Payments           ", "pays.bmp", "", open("pays")},
        {"Operating", "\\-", "", "", nullptr},
        {"Operating", "Exit", "exit.bmp", "Ctrl+Q", [](Velmo&) { VLMO_EXIT(); }},
        {"Tools", "Analysis", "analys.bmp", "", open("analys")},
        {"Tools", "Service History", "history.bmp", "", open("history")},
        {"Admin", "Options", "options.bmp", "", open("admin")},
        {"Admin", "Referencies List", "reflist.bmp", "",
         [](Velmo& velmo) { velmo.DoSinglForm(QStringLiteral("REF_LIST"), false); }},
        {"Admin", "\\-", "", "", nullptr},
        {"Admin", "Backup & Restore & Reindex ", "backup.bmp", "", open_backup},
        {"Help", "Tessavo Help", "help.bmp", "", [](Velmo&) { helpcall(1); }},
        {"Help", "Step by Step Help", "step.bmp", "", [](Velmo&) { helpcall(2); }},
    };
    return entries;
}

std::vector<QString> menu_picture_files() {
    std::vector<QString> files = {QStringLiteral("main.bmp")};
    for (const MenuEntry& entry : main_menu()) {
        if (!entry.picture.isEmpty()) files.push_back(entry.picture);
    }
    return files;
}

void build_menu_bar(QMenuBar& bar, Velmo& velmo, const QString& pictures) {
    bar.clear();
    QMenu* menu = nullptr;
    for (const MenuEntry& entry : main_menu()) {
        if (!menu || menu->objectName() != entry.menu) {
            menu = bar.addMenu(QCoreApplication::translate("MainMenu", entry.menu.toUtf8()));
            menu->setObjectName(entry.menu);
        }
        if (entry.text == QStringLiteral("\\-")) {
            menu->addSeparator();
            continue;
        }
        // The captions are shown as written: an "&" in one is a character, not a mnemonic.
        QString caption = QCoreApplication::translate("MainMenu", entry.text.toUtf8());
        QAction* action = menu->addAction(caption.replace(u'&', QStringLiteral("&&")));
        const std::optional<std::filesystem::path> picture = util::find_path_nocase(
            std::filesystem::path(pictures.toStdString()) / entry.picture.toStdString());
        if (!pictures.isEmpty() && picture) {
            action->setIcon(QIcon(QString::fromStdString(picture->string())));
        }
        if (!entry.shortcut.isEmpty()) action->setShortcut(QKeySequence(entry.shortcut));
        const std::function<void(Velmo&)> run = entry.action;
        QObject::connect(action, &QAction::triggered, &velmo,
                         [run, &velmo] { guarded([&] { run(velmo); }); });
    }
}

QString help_viewer() {
    const QString chosen = QString::fromStdString(run_state().vars.text("USR_HELPVIEW")).trimmed();
    if (!chosen.isEmpty()) return chosen;
    for (const char* viewer : {"xchm", "kchmviewer"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(viewer));
        if (!found.isEmpty()) return found;
    }
    return QStringLiteral("xdg-open");
}

bool helpcall(int what_help) {
    const std::string soft = run_state().vars.text("SPR_SOFT");
    const std::string stored = soft + (what_help == 2 ? "\\HELP\\step.chm" : "\\HELP\\crew.chm");
    const std::optional<std::filesystem::path> file =
        util::find_path_nocase(util::to_os_path(stored));
    if (!file) return false;
    const QString path = QString::fromStdString(file->string());
    qApp->setProperty("tessavo_help_file", path);  // help on: the program's help file
    return QProcess::startDetached(help_viewer(), {path});
}

void NotYet() {
    util::interaction().ask("Under Construction", util::Buttons::kOk, util::Icon::kInformation);
}

bool FormIsObject() {
    if (qobject_cast<QDialog*>(QApplication::activeModalWidget())) return true;
    Velmo* velmo = oVelmo();
    return velmo && velmo->main_window() &&
           velmo->main_window()->mdi_area()->activeSubWindow() != nullptr;
}

}  // namespace app
