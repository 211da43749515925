// The desktop program's Interaction: message boxes, the wait window, waiting for keys and the
// file chooser, all with Qt widgets. Every message box is titled with prg_name (or the title a
// question names) and shows the buttons, icon and default button the question asks for.
//
// Waits run a local event loop, so the windows stay painted and the user can press a key. Once
// the program is ending (end_requested), every further call throws ProgramEnd again, so code that
// was waiting when the end came does not carry on as if the user had answered.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "util/interaction.h"

class QLabel;
class QWidget;

namespace app {

// The key code a Qt key event reports in the terms of Interaction (Esc is 27, Enter 13, a
// printable key its character); nullopt for keys that are no key press of their own (Shift …).
std::optional<int> interaction_key_code(int qt_key, const QString& text);

class QtInteraction final : public QObject, public util::Interaction {
    Q_OBJECT
  public:
    QtInteraction();
    ~QtInteraction() override;

    std::optional<int> wait_window(const std::string& text, util::WaitMode mode,
                                   int timeout_ms = 0) override;
    void clear_wait_window() override;
    std::optional<int> wait_key(int timeout_ms) override;
    void pause(int timeout_ms) override;
    std::string choose_file(const util::FileRequest& request) override;
    // Repaints and serves the window system (no user input) while a program outside runs.

    // The wait window now shown, or nullptr (for tests and for the program's own checks).
    QWidget* wait_window_widget() const;

  protected:
    util::Answer show_question(const util::Question& question) override;

  private:
    // Runs a local event loop until a key is pressed or `timeout_ms` passes (negative: no limit).
    std::optional<int> run_until_key(int timeout_ms);
    void throw_if_ending() const;

    QPointer<QLabel> wait_label_;
};

}  // namespace app
