// The main window: the MDI area with the picture main.bmp behind the screens, the menu bar and
// the vessel toolbar. A request to close it goes to OnShutdown while the shutdown handler is in
// place, and is refused while a modal screen is up.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>

namespace app {

class Velmo;

// The MDI area, with main.bmp scaled to fill it behind the screens.
class PictureMdiArea : public QMdiArea {
    Q_OBJECT
  public:
    explicit PictureMdiArea(QWidget* parent = nullptr);
    void set_picture(const QPixmap& picture);
    bool has_picture() const { return !picture_.isNull(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void apply_picture();
    QPixmap picture_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(Velmo& velmo);
    PictureMdiArea* mdi_area() const { return mdi_; }
    // The pictures folder as an operating-system path.
    QString pictures_folder() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    Velmo& velmo_;
    PictureMdiArea* mdi_ = nullptr;
};

}  // namespace app
