// The printers screen adm_user: each user's printer for reports and for invoices, kept in the
// per-user settings file. Its start mode is app::printers_at_start (no window).
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStringList>

#include "app/run_state.h"

namespace admin_screens {

// "DEFAULT" followed by the printers installed on the system.
QStringList printer_choices();

class PrintersScreen : public QDialog {
    Q_OBJECT
  public:
    explicit PrintersScreen(app::RunState& state, QWidget* parent = nullptr,
                            QStringList choices = printer_choices());
    QComboBox* reports = nullptr;
    QComboBox* invoices = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* cancel_button = nullptr;

  private:
    void save();
    void cancel();
    app::RunState& state_;
};

}  // namespace admin_screens
