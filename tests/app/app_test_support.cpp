/*
 * Lets tests drive Qt widgets without a display and prepares the folders and run state they need.
 * fresh_run comes first: it builds the application object that the widget and event calls depend
 * on, then puts process-wide state back to its start. make_installation writes a folder tree and
 * records its paths in the state it is given. A modal window is handled by a timer started
 * beforehand, because the code that opens it is blocked meanwhile, while process_until turns the
 * event loop for the caller. access_key_faults only reads a window and reports as text.
 */
#include "app_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/screens/program.h"
#include "app/screens/program_end.h"
#include "app/startup.h"
#include "util/paths.h"

namespace app_testing {
namespace fs = std::filesystem;

void fresh_run() {
    static testing_support::TempDir data_home;
    // Never destroyed: the application object must outlive every widget and Qt's own statics,
    // which the exit handlers tear down in no fixed order.
    static app::Application* application = nullptr;
    if (!application) {
        // Both variables must be set before the constructor, since Qt picks its platform plugin
        // while the application object is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ::setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
        // Qt keeps referring to argc and argv for the application's whole life, so they are static
        // like the object itself.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        application = new app::Application(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
    }
    // An earlier end of the run left the event loops told to quit; a turn of the main loop
    // clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    // These resets run on each call, not just the first: the application is shared, and leftovers
    // of one test would reach the next.
    app::reset_run_state();
    app::reset_end_request();
    app::set_current_year_for_tests("");
    util::reset_path_roots();
}

// Call this before the code that opens the window, because a modal exec() does not return; the
// timer still fires inside that nested loop.
void on_next_modal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before the action, which may run an event loop of its own and would otherwise be
        // entered again. deleteLater keeps the timer alive until this handler is done.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

bool process_until(const std::function<bool()>& condition) {
    // Up to 10 seconds of the clock, not a count of rounds: a round with no event pending returns
    // at once, and a slow machine (a sanitised build under load) needs the time.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents();
        QThread::msleep(2);
    }
    // Asked once more so that a condition met in the last round counts; it must therefore bear
    // repeated calls.
    return condition();
}

Installation make_installation(const fs::path& root, app::RunState& state) {
    fs::create_directories(root / "VLMO" / "CLASS");
    fs::create_directories(root / "VLMO" / "PICT");
    fs::create_directories(root / "VLMO" / "BACK");
    testing_support::write_file((root / "VLMO" / "tidvarn").string(), "program");
    testing_support::write_file((root / "VLMO" / "CLASS" / "shipfile.dbf").string(), "table");
    // A real bitmap, unlike the two one-word files above. A new QImage holds undefined pixels,
    // hence the fill.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    picture.save(QString::fromStdString((root / "VLMO" / "PICT" / "main.bmp").string()), "BMP");
    Installation inst{
        util::to_stored_path(root / "VLMO"), util::to_stored_path(root / "VLMO" / "CLASS"),
        util::to_stored_path(root / "VLMO" / "PICT"), util::to_stored_path(root / "VLMO" / "BACK")};
    state.vars.set_text("SPR_SOFT", inst.soft);
    state.vars.set_text("SPR_KLAS", inst.klas);
    state.vars.set_text("SPR_PICT", inst.pict);
    state.vars.set_text("SPR_BACK", inst.back);
    return inst;
}

void type_text(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        // The character travels as the event's text and the key code stays unknown, so no keyboard
        // layout is involved. Sending straight to the widget needs no focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

std::string save_screenshot(QWidget& widget, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString file = folder + "/" + name + ".png";
    widget.grab().save(file, "PNG");
    return file.toStdString();
}

}  // namespace app_testing

namespace app_testing {

namespace {

// The access key of a caption ("&ADD" -> 'A', "&&" is no key), or 0.
QChar access_key(const QString& text) {
    // In "A && B &c" the pair is stepped over as a whole, then "&c" gives 'C'. Stopping one short
    // of the end ignores a lone "&" there. Upper case makes "&a" and "&A" clash.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

}  // namespace

std::vector<std::string> access_key_faults(QWidget& window, const std::vector<QWidget*>& headers) {
    std::map<QChar, QStringList> owners;
    std::vector<std::string> faults;
    const auto note = [&](const QString& caption) {
        const QChar key = access_key(caption);
        // Every "&" is dropped from the reported name, so "&Save && Close" is listed as "Save
        // Close".
        if (!key.isNull()) owners[key] << QString(caption).remove(QLatin1Char('&'));
        return !key.isNull();
    };
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QTabBar*>(b->parentWidget())) continue;  // a tab bar's scroll arrows
        const bool has = note(b->text());
        const bool header = std::find(headers.begin(), headers.end(), b) != headers.end();
        // A header button is excused only from lacking a key; one it does have was already noted
        // and can clash.
        if (!has && !header && qobject_cast<QPushButton*>(b) && !b->text().isEmpty() &&
            b->isEnabled())
            faults.push_back("no key: " + b->text().toStdString());
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        // A label's "&" acts as a key only when a buddy is there to take the focus.
        if (l->buddy()) note(l->text());
    }
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) note(bar->tabText(i));
    }
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) note(g->title());
    // The map is sorted by key, so clashes come in key order, after the missing keys.
    for (const auto& [key, names] : owners) {
        if (names.size() > 1) {
            faults.push_back("Alt+" + QString(key).toStdString() + ": " +
                             names.join(QStringLiteral(", ")).toStdString());
        }
    }
    return faults;
}

}  // namespace app_testing
