// ed_crews: the line editor of a salary list: one seaman's line (a CREWLIST record of the salary
// lists screen's year) with its salary items. It shows a salary::LineEdit: the logic loads or
// proposes the line, reprices every change by the rules generation prices with, says what the
// boxes show and enable, and saves the line with its items.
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

class QGridLayout;
class QVBoxLayout;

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
    // `what_do` "EDIT" or "ADD"; the list's header (its code and year); the line's code (empty
    // for ADD).
    EdCrews(const QString& what_do, const salary::ListHeader& list, const std::string& kod_crew,
            QWidget* parent = nullptr);

    ReactingRefCall* kod_man = nullptr;
    QLineEdit* giv_name = nullptr;
    ReactingRefCall* position = nullptr;
    QLineEdit* ds = nullptr;
    QLabel* month_label = nullptr;
    QLineEdit* ds_dis = nullptr;
    QLineEdit* work = nullptr;
    QLineEdit* period = nullptr;
    QLineEdit* amount = nullptr;
    QLabel* amount_cur = nullptr;
    app::Edt* rem = nullptr;
    QLineEdit* ndaily = nullptr;
    QLineEdit* nvoy = nullptr;
    QTableView* items = nullptr;
    ItemModel* model = nullptr;
    ReactingRefCall* item_type = nullptr;
    QLineEdit* item_rate = nullptr;
    QLineEdit* item_unit = nullptr;
    QLineEdit* item_amount = nullptr;
    QLineEdit* item_count = nullptr;
    QLabel* item_cur = nullptr;
    QToolButton* add_voyage = nullptr;

    salary::LineEdit& line() { return line_; }
    std::string mkod_typ;  // the item type code of the selected item

  protected:
    bool check_save() override;
    bool save_entry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_line(QGridLayout* grid);
    void build_items(QVBoxLayout* layout);
    void build_detail(QVBoxLayout* layout);
    void build_total(QVBoxLayout* layout);
    void connect_boxes();
    void set_tab_order();
    int current() const;
    // The highlighted item: the current row while it is selected; none otherwise.
    std::optional<size_t> highlighted() const;
    void select(int row);
    void fill_detail();
    void changed_items();  // the items and the totals shown again
    void show_view();
    void show_names();
    void choose_item_type();
    void delete_item();

    salary::LineEdit line_;
    salary::Currencies currencies_;
    bool opened_ = false;
    bool filling_ = false;
    bool saved_ = false;
};

}  // namespace salary_screens
