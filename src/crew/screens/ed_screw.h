// The crew assignment editor ed_screw: a modal edit form over the logic's edit buffer
// (crew::AssignmentEdit: what it opens with, which boxes are enabled and marked, the save) with
// the seaman and rank lookups, the given name beside the seaman, the period, the personal bonus
// with its currency (disabled without an included personal bonus line in the current charter
// period), the factor and the notes. run() returns the saved assignment's kod_scr, or empty when
// cancelled.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <string>

#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/ref_call.h"
#include "crew/assignment.h"

namespace crew_screens {

class EdScrew;

// A lookup field of the editor whose store refills the given name and runs the save check.
class CrewRef : public app::RefCall {
    Q_OBJECT
  public:
    CrewRef(const QString& id, EdScrew& editor, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    EdScrew& editor_;
};

class EdScrew : public app::EditForm {
    Q_OBJECT
  public:
    EdScrew(crew::EditMode mode, const crew::CrewContext& context, const std::string& kod_scr,
            QWidget* parent = nullptr);

    CrewRef* seaman = nullptr;   // kod_man, "V_NSEAM"
    QLineEdit* given = nullptr;  // the seaman's given name, read-only
    CrewRef* rank = nullptr;     // position, "V_NPOSIT"
    QLineEdit* dat_from = nullptr;
    QLineEdit* dat_till = nullptr;
    QLineEdit* bonus = nullptr;
    QLabel* bonus_currency = nullptr;
    QLineEdit* factor = nullptr;
    app::Edt* rem = nullptr;

    // The given-name box from the register, for the seaman now held (empty for none).
    void refill_given();
    // The edit buffer as the boxes hold it.
    crew::AssignmentEdit edit() const;
    void refresh_edit();

  protected:
    void showEvent(QShowEvent* event) override;
    bool check_save() override;
    // A seaman signed on another vessel for days of the period: asks, naming the vessel.
    bool confirm_save() override;
    // OK: the logic saves the assignment; a failure is reported and the editor stays open.
    bool save_entry() override;

  private:
    void build_lookups();
    void build_boxes();
    void build_layout();
    void show_factor();
    crew::AssignmentEdit edit_;
    bool saved_ = false;
    QSet<QWidget*> checked_marks_;  // the boxes check_save marked
};

}  // namespace crew_screens
