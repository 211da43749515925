// The agreement editor ed_fixt of the charter periods: the period's vessel, date, owner,
// charterer and currencies, its note, and its agreement (refs/agreement.h): one item per salary
// item type with three marks, kept in TABTYP. The editor shows the Agreement and hands every
// click to its rules.
#pragma once

#include <QCheckBox>
#include <QTreeWidget>

#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "refs/agreement.h"
#include "refs/screens/editors/editor_form.h"

namespace refs {

// The columns of the salary-item list; the first two are hidden.
enum FixtColumn {
    kItemCode = 0,  // the salary item type's code (bytes, as QByteArray in Qt::UserRole)
    kItemLine = 1,  // the agreement item's kod_line (likewise); empty while there is none
    kItemName = 2,
    kItemBase = 3,  // "X": paid in the base currency
    kItemOwn = 4,   // "X": the owner's expense
    kItemInc = 5,   // "X": included
};

// The charterer's lookup field: after its own store the editor applies the charterer rule.
class ChartererCall : public app::RefCall {
    Q_OBJECT
  public:
    ChartererCall(std::function<void()> after_store, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    std::function<void()> after_store_;
};

class EdFixt : public EditorForm {
    Q_OBJECT
  public:
    explicit EdFixt(ViewKls& viewer);
    // EDIT: the marks of the period's agreement items; ADD: the proposal for a new period.
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the vessel and the date.
    bool check_save() override;
    // The note into rem and the agreement's lines (save_agreement).
    xbase::Status addreplace() override;
    const Agreement& agreement() const { return agreement_; }

    // The marks of the selected row into the check boxes (cleared without a selection).
    void show_marks();
    // The charterer rule: OwnExp usable only with a charterer; without one every item is the
    // owner's.
    void charterer_changed();

    app::RefCall* vessel = nullptr;
    app::TxtEdKls* date_f = nullptr;
    app::RefCall* sowner = nullptr;
    ChartererCall* bowner = nullptr;
    app::TxtEdKls* wagecur = nullptr;
    QLineEdit* base_cur = nullptr;
    app::Edt* note = nullptr;
    QTreeWidget* items = nullptr;
    QCheckBox* base_box = nullptr;
    QCheckBox* own_box = nullptr;
    QCheckBox* inc_box = nullptr;

  private:
    void add_period_fields();
    void add_item_list();
    void fit_item_list();
    // The rows of the list from the agreement.
    void show_items();
    // The position of the selected row; nullopt without one.
    std::optional<size_t> current_index() const;
    bool has_charterer() const;
    void base_clicked(bool checked);
    void own_clicked(bool checked);
    void inc_clicked(bool checked);
    QString national_currency() const;

    Agreement agreement_;
};

}  // namespace refs
