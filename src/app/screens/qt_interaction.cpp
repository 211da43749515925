/*
 * Carries the program's questions, waits and file choices out as Qt dialogs and local event loops.
 * Calls that wait for the user check for a requested end before they open anything and again when
 * their loop returns, because request_end() breaks every loop and the result then is no answer.
 * Timed and keyed waits meet in run_until_key(), where a KeyCatcher filters the whole
 * application's events and ends the loop. The wait label is made once, kept hidden between uses
 * and shared by all wait windows. pause() stands apart: it does not throw and takes no user input.
 */
#include "app/screens/qt_interaction.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/screens/program_end.h"

namespace app {
namespace {

QMessageBox::StandardButton standard_button(util::Answer answer) {
    switch (answer) {
        case util::Answer::kOk:
            return QMessageBox::Ok;
        case util::Answer::kCancel:
            return QMessageBox::Cancel;
        case util::Answer::kAbort:
            return QMessageBox::Abort;
        case util::Answer::kRetry:
            return QMessageBox::Retry;
        case util::Answer::kIgnore:
            return QMessageBox::Ignore;
        case util::Answer::kYes:
            return QMessageBox::Yes;
        case util::Answer::kNo:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon message_icon(util::Icon icon) {
    switch (icon) {
        case util::Icon::kNone:
            return QMessageBox::NoIcon;
        case util::Icon::kStop:
            return QMessageBox::Critical;
        case util::Icon::kQuestion:
            return QMessageBox::Question;
        case util::Icon::kExclamation:
            return QMessageBox::Warning;
        case util::Icon::kInformation:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Catches the first key pressed anywhere in the program while a wait runs.
class KeyCatcher final : public QObject {
  public:
    explicit KeyCatcher(QEventLoop& loop) : loop_(loop) { qApp->installEventFilter(this); }
    ~KeyCatcher() override { qApp->removeEventFilter(this); }
    std::optional<int> key;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // After the first accepted key, later presses pass through untouched, so the stored key
        // cannot change before the loop has returned.
        if (event->type() != QEvent::KeyPress || key) return false;
        auto* press = static_cast<QKeyEvent*>(event);
        key = interaction_key_code(press->key(), press->text());
        // A lone Shift or Ctrl has no code; key stays empty and the wait goes on.
        if (!key) return false;
        loop_.quit();
        // The press is consumed here, so the key that ends a wait does not also act on the widget
        // that has the focus.
        return true;
    }

  private:
    QEventLoop& loop_;
};

}  // namespace

// Keys with a fixed code are settled first, because their text may be a control character.
// Otherwise the typed text decides: the A key with text "a" gives 97, with Shift and text "A" it
// gives 65. A key without printable text, such as F1, falls back to its Qt key number.
std::optional<int> interaction_key_code(int qt_key, const QString& text) {
    switch (qt_key) {
        case Qt::Key_Escape:
            return util::kKeyEsc;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 127;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return std::nullopt;
        default:
            break;
    }
    if (!text.isEmpty() && text.at(0).unicode() >= 32)
        return static_cast<int>(text.at(0).unicode());
    return qt_key;
}

QtInteraction::QtInteraction() = default;

QtInteraction::~QtInteraction() {
    // The label has no parent widget that would delete it. If it was never made, the pointer is
    // null and the delete does nothing.
    delete wait_label_.data();
}

void QtInteraction::throw_if_ending() const {
    if (end_requested()) throw util::ProgramEnd{end_exit_code()};
}

util::Answer QtInteraction::show_question(const util::Question& question) {
    throw_if_ending();
    QMessageBox box(message_icon(question.icon), QString::fromStdString(question.resolved_title()),
                    QString::fromStdString(question.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<util::Answer> answers = util::answers_of(question.buttons);
    for (util::Answer answer : answers) box.addButton(standard_button(answer));
    // The default serves twice: as the preselected button, and as the answer when the box closes
    // with a result that matches none of its buttons.
    const util::Answer fallback = question.resolved_default();
    box.setDefaultButton(standard_button(fallback));
    // Esc chooses Cancel or No where the set has one, as the platform's message boxes do.
    for (util::Answer answer : answers) {
        if (answer == util::Answer::kCancel || answer == util::Answer::kNo) {
            box.setEscapeButton(standard_button(answer));
        }
    }
    const int chosen = box.exec();
    // This comes before the result is read: a box closed by the end of the program must not count
    // as answered.
    throw_if_ending();
    for (util::Answer answer : answers) {
        if (chosen == standard_button(answer)) return answer;
    }
    return fallback;
}

// The catcher is declared after the loop it refers to, so it is destroyed first and its filter is
// gone before the loop is. When the timer ends the loop, no key was stored and the result is
// nullopt.
std::optional<int> QtInteraction::run_until_key(int timeout_ms) {
    QEventLoop loop;
    KeyCatcher catcher(loop);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With a negative limit the timer is never started and only a key or the end of the program
    // leaves the loop.
    if (timeout_ms >= 0) timer.start(timeout_ms);
    loop.exec();
    throw_if_ending();
    return catcher.key;
}

std::optional<int> QtInteraction::wait_window(const std::string& text, util::WaitMode mode,
                                              int timeout_ms) {
    throw_if_ending();
    if (!wait_label_) {
        wait_label_ = new QLabel;
        wait_label_->setWindowFlags(Qt::ToolTip | Qt::WindowStaysOnTopHint);
        wait_label_->setObjectName(QStringLiteral("wait_window"));
        wait_label_->setMargin(10);
        wait_label_->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    wait_label_->setText(QString::fromStdString(text));
    wait_label_->adjustSize();
    if (QWidget* window = QApplication::activeWindow()) {
        const QRect frame = window->frameGeometry();
        // Sets the label 20 pixels in from the window's right edge and 40 below its top: with the
        // edge at 1000 and a label 200 wide, its left side is at 780. Without an active window it
        // is not moved.
        wait_label_->move(frame.right() - wait_label_->width() - 20, frame.top() + 40);
    }
    wait_label_->show();
    wait_label_->raise();
    // In this mode the label stays up after the return, until clear_wait_window() hides it.
    if (mode == util::WaitMode::kUntilCleared) return std::nullopt;
    std::optional<int> key;
    // run_until_key() throws when the program ends during the wait; the label is hidden first, so
    // it does not stay on the screen while the exception travels on.
    try {
        key = run_until_key(mode == util::WaitMode::kTimeout ? timeout_ms : -1);
    } catch (...) {
        clear_wait_window();
        throw;
    }
    clear_wait_window();
    return key;
}

void QtInteraction::clear_wait_window() {
    if (wait_label_) wait_label_->hide();
}

QWidget* QtInteraction::wait_window_widget() const {
    return wait_label_ && wait_label_->isVisible() ? wait_label_.data() : nullptr;
}

std::optional<int> QtInteraction::wait_key(int timeout_ms) {
    throw_if_ending();
    // A negative time becomes 0 here, since run_until_key() would take it as a wait without limit.
    return run_until_key(timeout_ms < 0 ? 0 : timeout_ms);
}

void QtInteraction::pause(int timeout_ms) {
    // Called from inside the engine's lock waits: it never throws; once the program is ending,
    // it only sleeps.
    if (end_requested()) return Interaction::pause(timeout_ms);
    QEventLoop loop;
    QTimer::singleShot(std::max(timeout_ms, 0), &loop, &QEventLoop::quit);
    // Keys and clicks are held back during the pause, so the user cannot start another action in
    // the middle of the caller's work.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}


std::string QtInteraction::choose_file(const util::FileRequest& request) {
    throw_if_ending();
    QStringList filters;
    for (const util::FileFilter& filter : request.filters) {
        // Builds Qt's filter syntax: description "Tables" and pattern "*.dbf" give "Tables
        // (*.dbf)", and several filters are joined by ";;". Both texts go into one arg() call, so
        // a "%2" inside a description is not replaced.
        filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.description),
                                                 QString::fromStdString(filter.pattern));
    }
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                       QString::fromStdString(request.start_folder), filters.join(";;"));
    dialog.setAcceptMode(request.for_saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.for_saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.button_caption.empty()) {
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.button_caption));
    }
    const bool chosen = dialog.exec() == QDialog::Accepted;
    throw_if_ending();
    // A cancelled choice comes back as an empty string.
    if (!chosen || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace app
