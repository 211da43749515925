// The positions' editor ed_posit: the names and the level, which is written in three digits
// with leading zeros when its box is left after a change ("7" becomes "007").
#pragma once

#include "refs/screens/editors/editor_form.h"

namespace refs {

class EdPosit : public EditorForm {
    Q_OBJECT
  public:
    explicit EdPosit(ViewKls& viewer);
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the position name.
    bool check_save() override;

    app::TxtEdKls* namer = nullptr;
    app::TxtEdKls* numb = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void level_left();
};

// The level's text in three digits ("7" → "007"; text that is no number → "000").
QString level_text(const QString& typed);

}  // namespace refs
