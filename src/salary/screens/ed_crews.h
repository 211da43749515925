// ed_crews: the line editor of a salary list: one seaman's line (a CREWLIST record of the salary
// lists screen's year) with its salary items, every change repriced by the rules generation
// prices with (salary::LineEdit); the items are written back when the line is saved.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "salary/header.h"
#include "salary/line_edit.h"

namespace salary_screens {

// The item list: twelve columns over the line's items, five of them shown.
class ItemModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ItemModel(salary::LineEdit& line, QObject* parent = nullptr)
        : QAbstractTableModel(parent), line_(line) {}
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 12; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void row_changed(int row);
    // The columns shown: type name, rate, unit, multiplier, amount.
    static bool shown_column(int column) { return column >= 2 && column <= 6; }

  private:
    salary::LineEdit& line_;
};

// A lookup field that tells its editor after every store.
class ReactingRefCall : public app::RefCall {
    Q_OBJECT
  public:
    using app::RefCall::RefCall;
    std::function<void()> after_store;
    bool storclas(const QString& what_do) override;
};

class EdCrews : public app::EditForm {
    Q_OBJECT
  public:
    // `what_do` "EDIT" or "ADD"; the list's code and its header; the line's code (empty for ADD);
    // the year folder of the salary lists screen.
    EdCrews(const QString& what_do, const salary::ListHeader& list, const std::string& kod_crew,
            QWidget* parent = nullptr);

    ReactingRefCall* kod_man;
    QLineEdit* giv_name;
    ReactingRefCall* position;
    QLineEdit* ds;
    QLabel* month_label;
    QLineEdit* ds_dis;
    QLineEdit* work;
    QLineEdit* period;
    QLineEdit* amount;
    QLabel* amount_cur;
    app::Edt* rem;
    QLineEdit* ndaily;
    QLineEdit* nvoy;
    QTableView* items;
    ItemModel* model;
    ReactingRefCall* item_type;
    QLineEdit* item_rate;
    QLineEdit* item_unit;
    QLineEdit* item_amount;
    QLineEdit* item_count;
    QLabel* item_cur;
    QToolButton* add_voyage;

    salary::LineEdit& line() { return line_; }
    std::string mkod_typ;  // the item type code of the selected item

  protected:
    bool check_save() override;
    xbase::Status addreplace() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    int current() const;
    void select(int row);
    void fill_detail();
    void changed_items(int row);  // an item's row and the total shown again
    void sync_memory();
    void show_names();
    void delete_item();

    salary::ListHeader list_;
    salary::LineEdit line_;
    bool filling_ = false;
};

}  // namespace salary_screens
