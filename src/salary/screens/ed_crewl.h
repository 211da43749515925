// ed_crewl: the header editor of one salary list (a CREWLS record of the salary lists screen's
// year): the calendar month or free period, the list's date, ports and counts, and its
// acceptance, whose save posts the accepted amount into the payments ledger of the acceptance
// year.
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
#include "salary/header.h"

namespace salary_screens {

class EdCrewl : public app::EditForm {
    Q_OBJECT
  public:
    // `what_do` "EDIT" or "ADD"; the vessel (bytes, as stored); the list type letter; the list
    // code (empty for ADD); the year folder of the salary lists screen.
    EdCrewl(const QString& what_do, const std::string& vessel, char own_chrs,
            const std::string& kod_crls, const std::string& year, QWidget* parent = nullptr);

    // The controls, by the fields they edit.
    QRadioButton* opCalendar;
    QRadioButton* opPeriod;
    QSpinBox* nyear;
    QComboBox* nmonth;
    QLineEdit* dat_from;
    QLineEdit* dat_till;
    QLineEdit* date_ls;
    app::RefCall* port_to;
    app::RefCall* port_from;
    QLineEdit* nvoy;
    QLineEdit* ndaily;
    QLineEdit* amount;
    QLabel* amount_cur;
    QLineEdit* acc_date;
    QLineEdit* acc_amo;
    QLineEdit* acc_cur;
    QLineEdit* acc_roe;
    QLineEdit* acc_amodm;
    QLabel* base_cur;
    app::Edt* rem;

    // The period of the chosen year and month into FROM and TILL.
    void calc_period();
    // The rate and the base amount after the amount or the rate changed.
    void calc_amo();

  protected:
    bool check_save() override;
    xbase::Status addreplace() override;
    void reject() override;

  private:
    void build();
    void load_record(const std::string& kod_crls);
    void propose();
    void apply_type_list();
    void leave_acc_date();
    int type_list() const;
    std::optional<xbase::Decimal> number(const char* field) const;
    void set_number(const char* field, QLineEdit* box, const std::optional<xbase::Decimal>& value,
                    int decimals);

    std::string vessel_;
    char own_chrs_;
    std::string year_;
    bool filling_ = false;
};

}  // namespace salary_screens
