// What the register editors share: a form of captioned rows, one binder of their boxes to the
// viewer's memory record, and the test whether a box is filled.
#pragma once

#include <QFormLayout>
#include <QLineEdit>

#include "app/shared/field_binder.h"
#include "refs/screens/ed_kls.h"

namespace refs {

class EditorForm : public EdKls {
    Q_OBJECT
  public:
    explicit EditorForm(ViewKls& viewer);

    bool entries_readable() const override { return binder_->all_readable(); }

  protected:
    // A text box bound to `field` (see FieldBinder::bind_text), for the caller to place.
    app::TxtEdKls* make_box(QWidget* parent, const char* name, std::string field,
                            bool upper = false, QString pattern = {});
    // A text box under `caption` on the form, bound to `field`.
    app::TxtEdKls* add_box(const QString& caption, const char* name, std::string field,
                           bool upper = false, QString pattern = {});
    // Any other control under `caption`.
    void add_row(const QString& caption, QWidget* control);

    QFormLayout* form_ = nullptr;
    app::FieldBinder* binder_ = nullptr;
};

// Whether the box holds more than blanks.
bool filled(const QLineEdit* box);

// Sets every register editor of this folder as its register's editor, and the viewer as the
// lookup fields' register picker.
void install_register_editors();

}  // namespace refs
