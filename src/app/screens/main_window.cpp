/*
 * Builds the main window around an MDI area with a stretched background picture, and decides what
 * a request to close it leads to. The constructor finds the pictures folder through the run
 * state's SPR_PICT and passes the same path to the menu bar, so without a folder both go without
 * pictures. Closing does not end the run by itself: it starts the exit procedure, and the window
 * accepts a close only once the end is under way.
 */
#include "app/screens/main_window.h"
#include "app/screens/screen_keys.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QResizeEvent>

#include "app/screens/help.h"
#include "app/screens/menu.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "util/constants.h"
#include "util/paths.h"

namespace app {

PictureMdiArea::PictureMdiArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName(QStringLiteral("mdi_area"));
}

void PictureMdiArea::set_picture(const QPixmap& picture) {
    picture_ = picture;
    apply_picture();
}

void PictureMdiArea::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    apply_picture();
}

void PictureMdiArea::apply_picture() {
    // With no picture, or a viewport without area, there is nothing to scale, and the background
    // stays as it is.
    if (picture_.isNull() || viewport()->size().isEmpty()) return;
    // Scaled from the kept original each time, so shrinking and enlarging the window does not blur
    // the picture step by step.
    setBackground(QBrush(
        picture_.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

MainWindow::MainWindow(Velmo& velmo) : velmo_(velmo) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QString::fromUtf8(util::prg_name.data(), util::prg_name.size()));
    mdi_ = new PictureMdiArea(this);
    setCentralWidget(mdi_);
    new ScreenKeys(*mdi_);  // a screen's access keys before the menu's
    const QString pictures = pictures_folder();
    if (!pictures.isEmpty()) {
        if (auto main_bmp = util::find_path_nocase(std::filesystem::path(pictures.toStdString()) /
                                                   "main.bmp")) {
            mdi_->set_picture(QPixmap(QString::fromStdString(main_bmp->string())));
        }
    }
    build_menu_bar(*menuBar(), velmo_, pictures);
    install_help_key(this);
    velmo_.oToolBar = new VesselToolBar(velmo_, this);
    addToolBar(Qt::TopToolBarArea, velmo_.oToolBar);
    resize(1024, 720);
}

QString MainWindow::pictures_folder() const {
    const std::string pict = velmo_.state().vars.text("SPR_PICT");
    if (pict.empty()) return {};
    auto folder = util::find_path_nocase(util::to_os_path(pict));
    return folder ? QString::fromStdString(folder->string()) : QString();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (velmo_.released() || end_requested()) {
        event->accept();
        return;
    }
    // Refused before the exit procedure runs, so the window stays if that procedure returns
    // without ending the program.
    event->ignore();
    if (!velmo_.main_closable()) return;
    if (velmo_.state().shutdown_handler) {
        guarded(OnShutdown);
    } else {
        guarded(VLMO_EXIT);
    }
}

}  // namespace app
