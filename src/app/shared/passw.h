// The password form passw: asks for the password of a level before a protected screen opens.
//
//   level  password    setting      caption
//   1      Function    SPR_ANALIS   "Enter Function Password, Please ..."
//   2      Admin       SPR_PASSW    "Enter Admin Password, Please ..."
//   4      Extension   SPR_PASSWE   "Enter Extension Password, Please ..."
//
// Other levels (3: none), and a level whose password is empty, ask nothing.
#pragma once

#include <QDialog>
#include <QString>

#include "app/run_state.h"

class QLineEdit;

namespace app {

// The letter of a level: the character at its position in "FA E" (' ' for 3 and for others).
QChar level_letter(long long level);
// The password setting of a level, or empty for a level without one.
const char* level_setting(long long level);

class PasswordForm : public QDialog {
    Q_OBJECT
  public:
    PasswordForm(app::RunState& state, int level, QWidget* parent = nullptr);
    bool granted() const { return granted_; }
    QLineEdit* entry() const { return entry_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void confirm();
    app::RunState& state_;
    int level_;
    QLineEdit* entry_ = nullptr;
    bool granted_ = false;
};

// Asks for the password of `nPassw`. The result reads as the original's: false (empty) when access
// is granted, true when it is refused.
bool passw(int nPassw);
// The same, put plainly.
inline bool access_granted(int level) {
    return !passw(level);
}

}  // namespace app
