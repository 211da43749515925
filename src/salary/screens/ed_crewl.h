// ed_crewl: the header editor of one salary list (a CREWLS record of the salary lists screen's
// year). It shows a salary::HeaderEdit: the logic proposes or loads it, computes the period and
// the amounts, says what is enabled and saves it; the editor only shows and reads its boxes.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "salary/header_edit.h"

class QGridLayout;
class QVBoxLayout;

namespace salary_screens {

class EdCrewl : public app::EditForm {
    Q_OBJECT
  public:
    // `what_do` "EDIT" or "ADD"; the vessel (bytes, as stored); the list type letter; the list
    // code (empty for ADD); the year folder of the salary lists screen.
    EdCrewl(const QString& what_do, const std::string& vessel, char own_chrs,
            const std::string& kod_crls, const std::string& year, QWidget* parent = nullptr);

    // The controls, by the fields they edit.
    QRadioButton* opCalendar = nullptr;
    QRadioButton* opPeriod = nullptr;
    QSpinBox* nyear = nullptr;
    QComboBox* nmonth = nullptr;
    QLineEdit* dat_from = nullptr;
    QLineEdit* dat_till = nullptr;
    QLineEdit* date_ls = nullptr;
    app::RefCall* port_to = nullptr;
    app::RefCall* port_from = nullptr;
    QLineEdit* nvoy = nullptr;
    QLineEdit* ndaily = nullptr;
    QLineEdit* amount = nullptr;
    QLabel* amount_cur = nullptr;
    QLineEdit* acc_date = nullptr;
    QLineEdit* acc_amo = nullptr;
    QLineEdit* acc_cur = nullptr;
    QLineEdit* acc_roe = nullptr;
    QLineEdit* acc_amodm = nullptr;
    QLabel* base_cur = nullptr;
    app::Edt* rem = nullptr;

    const salary::HeaderEdit& edit() const { return edit_; }

  protected:
    bool check_save() override;
    bool save_entry() override;

  private:
    void build_period(QGridLayout* grid);
    void build_ports_and_counts(QGridLayout* grid);
    void build_acceptance(QVBoxLayout* layout);
    void build_notes(QVBoxLayout* layout);
    void connect_boxes();
    void set_tab_order();
    // The edit into the boxes, and what the logic enables into the controls.
    void show_edit();
    void show_view();
    // The typed boxes into the edit; false when a date box holds no date.
    bool read_boxes();
    void edited();

    salary::HeaderEdit edit_;
    salary::Currencies currencies_;
    QButtonGroup* kinds_ = nullptr;
    xbase::Date warned_date_;  // the acceptance date last said to have no ledger
    bool opened_ = false;
    bool showing_ = false;
    bool saved_ = false;
};

}  // namespace salary_screens
