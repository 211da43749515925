/*
 * Prepares the application tests and drives their windows without a person at the screen.
 * fresh_run creates one application object for the whole process and resets the shared run state
 * before a test. Modal windows block their caller, so on_next_modal must be called first; its
 * timer then acts from inside the modal loop. The other helpers build a small program folder, send
 * typed text and save pictures of widgets.
 */
#include "app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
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
        // The platform and the data folder are set before the application object is constructed,
        // since Qt chooses its platform plugin at that point.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ::setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
        // QApplication keeps referring to argc and argv, so they must live as long as it does.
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
    app::reset_run_state();
    app::reset_end_request();
    app::set_current_year_for_tests("");
    util::reset_path_roots();
}

// Polls every 10 ms until a modal window is visible, then runs the action once.
void on_next_modal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before the action, which may run event loops of its own in which the timer would
        // fire again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

bool process_until(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Tested once more, so a condition met in the last of the 500 rounds still counts.
    return condition();
}

// Creates the folders with small sample files, then stores their paths in the four folder
// variables, replacing what was there. Nothing is saved to a settings file.
Installation make_installation(const fs::path& root, app::RunState& state) {
    fs::create_directories(root / "VLMO" / "CLASS");
    fs::create_directories(root / "VLMO" / "PICT");
    fs::create_directories(root / "VLMO" / "BACK");
    testing_support::write_file((root / "VLMO" / "tidvarn").string(), "program");
    testing_support::write_file((root / "VLMO" / "CLASS" / "shipfile.dbf").string(), "table");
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
        // The character travels as the event's text, so no key code is needed, and the event goes
        // straight to the widget whether or not it has the focus.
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
