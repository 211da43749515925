// The access keys of an open screen win over the main menu's: while the focus is in a window of
// the MDI area, Alt+letter of one of its controls (a button, a buddied caption, a page tab) acts
// on that control, even where a main-menu title has the same letter; elsewhere the menu has it.
#pragma once

#include <QObject>

class QMdiArea;

namespace app {

class ScreenKeys : public QObject {
    Q_OBJECT
  public:
    // Watches the shortcuts of the program for the screens of `area`.
    explicit ScreenKeys(QMdiArea& area);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMdiArea& area_;
};

// Acts on the control of `screen` whose access key is `key` (a letter, upper case): clicks a
// button, focuses a caption's buddy, shows a page. False when the screen has none.
bool press_access_key(QWidget& screen, QChar key);

}  // namespace app
