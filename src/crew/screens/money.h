// The wage panel money1 of the crew screen's WAGE page: it shows the panel the crew list priced
// for the current seaman (crew::WagePanel): his family name, each included item of the rank with
// its rate, what it gives a month and its currency, the personal bonus, and the two totals, which
// are the crew screen's two wage columns.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <string>

#include "app/shared/list_model.h"
#include "crew/crew_list.h"

namespace crew_screens {

class Money : public QWidget {
    Q_OBJECT
  public:
    explicit Money(QWidget* parent = nullptr);

    QLineEdit* text1 = nullptr;  // the seaman's family name

    void show_panel(crew::WagePanel panel);

    QTableView* grid() const { return grid_; }
    QLineEdit* total_base() const { return total_base_; }
    QLineEdit* total_national() const { return total_national_; }

  private:
    crew::WagePanel panel_;
    app::ListModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* base_cur_ = nullptr;
    QLabel* national_cur_ = nullptr;
    QLineEdit* total_base_ = nullptr;
    QLineEdit* total_national_ = nullptr;
};

// "1234.50" of a decimal, 2 places.
QString amount_text(const crew::Decimal& amount);

}  // namespace crew_screens
