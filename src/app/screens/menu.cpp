/*
 * Holds the main menu as one static table and turns it into a menu bar with access keys, pictures
 * and shortcuts. The builder walks the table once, starting a new menu whenever the menu name
 * changes, and connects each entry's action to run inside guarded(), so that a program end thrown
 * by a screen becomes an end request. The same table supplies the list of picture files. Most
 * actions open a screen by name through Velmo.
 */
#include "app/screens/menu.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QShortcut>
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
    // The lambda keeps the pointer, not a copy of the text, so `name` must outlive the table; the
    // string literals used there do.
    return [name](Velmo& velmo) { velmo.DoSinglForm(QString::fromLatin1(name)); };
}

void open_backup(Velmo& velmo) {
    // The backup screen is opened directly and kept as oFormB_r.
    if (QWidget* open = velmo.form(QStringLiteral("B_r"))) {
        // An open backup screen is brought to the front, and no second one is requested.
        open->raise();
        return;
    }
    velmo.DoSinglForm(QStringLiteral("B_r"));
}

// An "&" in a caption is a character: doubled, the menu shows it as written.
QString literal(QString caption) {
    return caption.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

// Works in two passes, first over word starts, then over any letter or digit. In the Operating
// menu "Select Vessel" takes S and "Vessel's Crew" takes V, so "Salary Lists" finds its S taken
// and becomes "Salary &Lists". The result depends on the order of the calls, since `taken` grows
// with each one.
QString with_access_key(const QString& caption, QString& taken) {
    // The first letter of a word that no other caption of the same menu has taken, else any
    // free letter; a caption without one goes without an access key. The text stays as written.
    auto free_at = [&](bool word_start) -> int {
        for (int i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (!c.isLetterOrNumber() || taken.contains(c.toUpper())) continue;
            // A word starts after anything that is neither letter nor digit, so the s in
            // "Vessel's" counts as a start too.
            if (word_start && i > 0 && caption[i - 1].isLetterOrNumber()) continue;
            return i;
        }
        return -1;
    };
    int at = free_at(true);
    if (at < 0) at = free_at(false);
    if (at < 0) return literal(caption);
    taken += caption[at].toUpper();
    // The two halves are doubled separately, so the single "&" put between them remains the only
    // access key mark: "&Backup && Restore && Reindex ".
    return literal(caption.left(at)) + u'&' + literal(caption.mid(at));
}

const std::vector<MenuEntry>& main_menu() {
    static const std::vector<MenuEntry> entries = {
        {"Operating", "Select Vessel      ", "sel_ves.bmp", "",
         [](Velmo& velmo) {
             // The toolbar is looked up at the click, not when the menu is built, because the main
             // window creates it after the menu bar.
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
        {"Tools", "Documents Expiry", "history.bmp", "", open("expiry")},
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
        // A picture that two entries share is listed twice, as history.bmp is.
        if (!entry.picture.isEmpty()) files.push_back(entry.picture);
    }
    return files;
}

void build_menu_bar(QMenuBar& bar, Velmo& velmo, const QString& pictures) {
    bar.clear();
    QMenu* menu = nullptr;
    // Access keys: one letter per menu title on the bar, one per entry within its menu.
    QString titles_taken, entries_taken;
    for (const MenuEntry& entry : main_menu()) {
        // Entries of one menu must stand together in the table; a menu name that came back later
        // would open a second menu with the same title. The object name holds the untranslated
        // name, so the comparison works in every language.
        if (!menu || menu->objectName() != entry.menu) {
            menu = bar.addMenu(with_access_key(
                QCoreApplication::translate("MainMenu", entry.menu.toUtf8()), titles_taken));
            menu->setObjectName(entry.menu);
            entries_taken.clear();
        }
        // A separator is done here, before it could use up an access key or be given an action.
        if (entry.text == QStringLiteral("\\-")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(with_access_key(
            QCoreApplication::translate("MainMenu", entry.text.toUtf8()), entries_taken));
        const std::optional<std::filesystem::path> picture = util::find_path_nocase(
            std::filesystem::path(pictures.toStdString()) / entry.picture.toStdString());
        // With an empty `pictures` the path above is relative to the current folder, so a file
        // found there by chance is not used.
        if (!pictures.isEmpty() && picture) {
            action->setIcon(QIcon(QString::fromStdString(picture->string())));
        }
        if (!entry.shortcut.isEmpty()) action->setShortcut(QKeySequence(entry.shortcut));
        const std::function<void(Velmo&)> run = entry.action;
        // With `velmo` as the context object, the connection ends when it is destroyed, and the
        // captured reference is not used after that.
        QObject::connect(action, &QAction::triggered, &velmo,
                         [run, &velmo] { guarded([&] { run(velmo); }); });
    }
    // F10 opens the first menu, from where the arrows reach every other.
    if (QWidget* window = bar.parentWidget();
        window && !window->findChild<QShortcut*>(QStringLiteral("menu_bar_key"))) {
        // Found by its object name when the bar is built again, so the window gets one F10
        // shortcut; two on the same key would be ambiguous and neither would fire normally.
        auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
        key->setObjectName(QStringLiteral("menu_bar_key"));
        QObject::connect(key, &QShortcut::activated, &bar, [&bar] {
            // The first action is read at the key press, so the shortcut still works after the bar
            // has been cleared and refilled.
            if (!bar.actions().isEmpty()) bar.setActiveAction(bar.actions().constFirst());
        });
    }
}

void NotYet() {
    util::interaction().ask("Under Construction", util::Buttons::kOk, util::Icon::kInformation);
}

// A modal dialog counts first, message boxes included, since they are QDialogs as well; otherwise
// an active MDI window decides. Before the main window exists the answer is false.
bool FormIsObject() {
    if (qobject_cast<QDialog*>(QApplication::activeModalWidget())) return true;
    Velmo* velmo = oVelmo();
    return velmo && velmo->main_window() &&
           velmo->main_window()->mdi_area()->activeSubWindow() != nullptr;
}

}  // namespace app
