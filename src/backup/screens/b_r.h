// The Backup & Restore & Reindex screen b_r: the year choice, the operation, the two folder
// fields that show the files as they are copied or rebuilt, the label of the data folder
// handled and the progress bar (shape_col). START runs the logic of backup/screen_state.h; the
// screen only shows its state. The run keeps the window painted but takes no input until it ends.
#pragma once

#include <QDialog>

#include "app/run_state.h"
#include "backup/screen_state.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace backup_screens {

class BackupScreen : public QDialog {
    Q_OBJECT
  public:
    explicit BackupScreen(QWidget* parent = nullptr);
    ~BackupScreen() override;

    const backup::BrState& state() const { return state_; }
    // The settings the run uses, read from the program's settings when the screen opens.
    backup::RunSettings& settings() { return settings_; }

    // START's work; true when every run succeeded.
    bool start();
    // shape_col(part): the bar shows the share, limited to 0 ... 1.
    void shape_col(double part);

    QComboBox* years = nullptr;
    QButtonGroup* operations = nullptr;  // 1 BACKUP, 2 RESTORE, 3 Reindex
    QLabel* left_caption = nullptr;
    QLabel* right_caption = nullptr;
    QLineEdit* left_field = nullptr;
    QLineEdit* right_field = nullptr;
    QLabel* folder_label = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* close_button = nullptr;

  protected:
    void reject() override;  // Esc and the close button; not while a run goes
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void show_state();
    // Repaints while a run goes, without taking input.
    void show_progress();

    backup::BrState state_;
    backup::RunSettings settings_;
};

}  // namespace backup_screens
