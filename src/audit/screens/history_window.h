// The History of changes window: the audit trail's rows of one record, newest first, with a
// filter by field; read-only. Every screen's lists open it for their current record through
// add_history (context menu "History of changes…" and Ctrl+H) or show_history.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "audit/history_view.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QTableView;

namespace audit_screens {

class HistoryWindow : public QDialog {
    Q_OBJECT

  public:
    HistoryWindow(QWidget* parent, audit::HistoryState state);

  private:
    void show_rows();

    audit::HistoryState state_;
    QLabel* caption_ = nullptr;
    QComboBox* field_ = nullptr;
    QTableWidget* rows_ = nullptr;
};

// Opens the window for the record `code` (its bytes as stored) of the catalogue table `table`;
// a trail that cannot be read is told with a stop icon. Nothing for an empty code. `what` names
// the record in the caption as the clerk knows it (bytes as stored, "ALEKSEEV ILYA"); without it
// the caption shows the table and the code.
void show_history(QWidget* parent, const std::string& table, const std::string& code,
                  const std::string& what = {});

// Gives `view` the action "History of changes…" (context menu and Ctrl+H) for the current row's
// record: `code_of_current` answers its code, empty when no row is chosen; `what_of_current`, when
// given, its name for the caption.
void add_history(QTableView* view, const std::string& table,
                 std::function<std::string()> code_of_current,
                 std::function<std::string()> what_of_current = {});

}  // namespace audit_screens
