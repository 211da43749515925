#include "app/screens/help.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "app/run_state.h"
#include "app/screens/main_window.h"
#include "app/screens/velmo.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace app {
namespace {

const QString kStartPage = QStringLiteral("index.html");

// F1 from any widget of the program: the application sees the key before the widget does, so a
// modal screen, a lookup field or a grid all open the same page.
class HelpKey : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Alt+F1 stays the lookup field's picker key.
        if (key->key() != Qt::Key_F1 || mods != Qt::NoModifier) return false;
        // The key reaches the focus widget; before that, the window it was typed into.
        QWidget* from = qobject_cast<QWidget*>(watched);
        if (!from) from = QApplication::focusWidget();
        if (!from) from = QApplication::activeModalWidget();
        if (!from) from = QApplication::activeWindow();
        helpcall(1, help_page_for(from));
        return true;
    }
};

QString page_of_window(const QString& name) {
    if (name.isEmpty()) return {};
    for (const HelpTopic& topic : help_topics()) {
        if (topic.window.compare(name, Qt::CaseInsensitive) == 0) return topic.page;
    }
    return {};
}

QString page_up_from(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString page = page_of_window(w->objectName());
        if (!page.isEmpty()) return page;
    }
    return {};
}

}  // namespace

const std::vector<HelpTopic>& help_topics() {
    static const std::vector<HelpTopic> topics = {
        {"main_window", kStartPage},
        // The screens of the menu and the windows they open.
        {"screw", "screw.html"},
        {"ed_screw", "ed_screw.html"},
        {"BIG_FIXT", "bigscrew.html"},
        {"crew", "crew.html"},
        {"ed_crewl", "ed_crewl.html"},
        {"ed_crews", "ed_crews.html"},
        {"tabs", "tabs.html"},
        {"ed_tabl", "ed_tabl.html"},
        {"pays", "pays.html"},
        {"ed_pays", "ed_pays.html"},
        {"analys", "analys.html"},
        {"history", "history.html"},
        {"ed_hist", "ed_hist.html"},
        {"wrd_docs", "wrd_docs.html"},
        {"expiry", "expiry.html"},
        {"admin", "admin.html"},
        {"adm_user", "adm_user.html"},
        {"passw", "passw.html"},
        {"oFormREF_LIST", "ref_list.html"},
        {"b_r", "b_r.html"},
        // The History of changes window, opened from the lists of several screens.
        {"history_of_changes", "changes.html"},
        // The register viewer, named after the register it shows, with the register's editor.
        {"V_NSEAM", "reg_seamen.html"},
        {"V_NPOSIT", "reg_positions.html"},
        {"V_NSL", "reg_salary_items.html"},
        {"V_NTYP", "reg_payment_items.html"},
        {"V_NTYPP", "reg_payment_items.html"},  // payment items of section P
        {"V_NTYPD", "reg_payment_items.html"},  // deposit items of section D
        {"V_NSHIP", "reg_vessels.html"},
        {"V_NFIRM", "reg_companies.html"},
        {"V_NPORTS", "reg_ports.html"},
        {"V_NSTRAN", "reg_countries.html"},
        {"V_NVAL", "reg_currencies.html"},
        {"V_NOILTYPE", "reg_oil_types.html"},
        {"V_NCURV", "reg_rates.html"},
        {"V_NFIXT", "reg_agreement.html"},
    };
    return topics;
}

QString help_start_page() {
    return kStartPage;
}

QString help_page_for(const QWidget* widget) {
    QString page = page_up_from(widget);
    if (!page.isEmpty() && page != kStartPage) return page;
    // From the main window itself (its toolbar, the MDI area): the screen in front, if any.
    if (Velmo* velmo = oVelmo(); velmo && velmo->main_window()) {
        if (QMdiSubWindow* sub = velmo->main_window()->mdi_area()->activeSubWindow()) {
            const QString screen = page_up_from(sub->widget());
            if (!screen.isEmpty()) return screen;
            const QString frame = page_of_window(sub->objectName());
            if (!frame.isEmpty()) return frame;
        }
    }
    return kStartPage;
}

QString help_viewer() {
    const QString chosen = QString::fromStdString(run_state().vars.text("USR_HELPVIEW")).trimmed();
    if (!chosen.isEmpty()) return chosen;
    for (const char* viewer : {"xchm", "kchmviewer"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(viewer));
        if (!found.isEmpty()) return found;
    }
    return {};
}

QStringList help_viewer_arguments(const QString& viewer, const QString& file, const QString& page) {
    if (page.isEmpty()) return {file};
    if (QFileInfo(viewer).fileName().startsWith(QStringLiteral("kchmviewer"))) {
        return {QStringLiteral("-showPage"), page, file};
    }
    // xchm opens a page given as a URL into the file.
    return {QStringLiteral("file:") + file + QStringLiteral("#xchm:/") + page};
}

QString no_help_viewer_message() {
    return QStringLiteral(
        "No help viewer is installed. Install the package xchm (or kchmviewer) to read the help.");
}

bool helpcall(int what_help, const QString& page) {
    const std::string soft = run_state().vars.text("SPR_SOFT");
    const std::string stored = soft + (what_help == 2 ? "\\HELP\\step.chm" : "\\HELP\\crew.chm");
    const std::optional<std::filesystem::path> file =
        util::find_path_nocase(util::to_os_path(stored));
    if (!file) return false;
    const QString path = QString::fromStdString(file->string());
    qApp->setProperty("tessavo_help_file", path);  // help on: the program's help file
    const QString viewer = help_viewer();
    if (viewer.isEmpty()) {
        util::interaction().ask(no_help_viewer_message().toStdString(), util::Buttons::kOk,
                                util::Icon::kInformation);
        return false;
    }
    if (!QProcess::startDetached(viewer, help_viewer_arguments(viewer, path, page))) {
        util::interaction().ask(
            "The help viewer " + viewer.toStdString() + " could not be started.",
            util::Buttons::kOk, util::Icon::kStop);
        return false;
    }
    return true;
}

void install_help_key(QObject* owner) {
    static QPointer<HelpKey> installed;
    if (installed) return;
    installed = new HelpKey(owner);
    qApp->installEventFilter(installed);
}

}  // namespace app
