/*
 * Asks for a level's password in a modal dialog and turns the outcome into a bool. passw() first
 * lets through the levels that need no question, then runs a PasswordForm, whose confirm()
 * compares the entry with the setting named by level_setting() and closes the dialog whether it
 * matches or not. granted_ carries the answer past exec().
 */
#include "app/shared/passw.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/password.h"
#include "app/screens/program_end.h"
#include "app/screens/velmo.h"
#include "app/shared/upper_entry.h"
#include "util/interaction.h"

namespace app {
namespace {

QString level_name(int level) {
    switch (level) {
        case 1:
            return PasswordForm::tr("Function");
        case 2:
            return PasswordForm::tr("Admin");
        default:
            return PasswordForm::tr("Extension");
    }
}

}  // namespace

QChar level_letter(long long level) {
    static const QString letters = QStringLiteral("FA E");
    // Level 1 is index 0, so 4 gives the 'E' at index 3, and 3 the blank before it. The range test
    // comes first because at() must not be given an index outside the string.
    return level >= 1 && level <= 4 ? letters.at(static_cast<int>(level - 1)) : QChar(' ');
}

const char* level_setting(long long level) {
    switch (level) {
        case 1:
            return "SPR_ANALIS";
        case 2:
            return "SPR_PASSW";
        case 4:
            return "SPR_PASSWE";
        default:
            return "";
    }
}

PasswordForm::PasswordForm(app::RunState& state, int level, QWidget* parent)
    : QDialog(parent), state_(state), level_(level) {
    setObjectName(QStringLiteral("passw"));
    setWindowTitle(tr("Enter %1 Password, Please ...").arg(level_name(level)));
    auto* layout = new QVBoxLayout(this);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("entry"));
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setMaxLength(10);
    entry_->setMinimumWidth(entry_->fontMetrics().averageCharWidth() * 16);
    force_upper_case(entry_);
    layout->addWidget(entry_);
    connect(entry_, &QLineEdit::returnPressed, this,
            [this] { app::guarded([this] { confirm(); }); });
}

void PasswordForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape refuses access, just as a wrong password does.
        granted_ = false;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PasswordForm::confirm() {
    if (app::password_matches(state_.vars, level_setting(level_), entry_->text().toStdString())) {
        granted_ = true;
        accept();
        return;
    }
    setWindowTitle(tr("The Password Is Not Correct ..."));
    // The box is disabled before the wait, so nothing more can be typed into a form that is about
    // to close.
    entry_->setEnabled(false);
    util::interaction().wait_key(2000);
    granted_ = false;
    reject();
}

bool passw(int nPassw) {
    app::RunState& state = app::oVelmo() ? app::oVelmo()->state() : app::run_state();
    if (nPassw != 1 && nPassw != 2 && nPassw != 4) return false;
    // These early returns mean access granted: false is the answer for letting the caller on.
    if (!app::password_is_set(state.vars, level_setting(nPassw))) return false;
    // Over the modal window that asks (a register viewer stays on top of the main window, and
    // would hide a form that belongs to the main window).
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr && app::oVelmo()) parent = app::oVelmo()->main_window();
    PasswordForm form(state, nPassw, parent);
    app::ModalScope modal;
    form.exec();
    // Closing the form without a match leaves granted_ false, which comes out as true, refused.
    return !form.granted();
}

}  // namespace app
