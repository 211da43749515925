// The register editors' base ed_kls, and the generic editor that edits every non-memo field of a
// register's memory record in one box each.
//
// An editor is placed on the viewer's EDIT and ADD pages. The viewer fills the memory record and
// then calls refresh_edit; check_save decides whether SAVE is enabled; addreplace runs after the
// memory record was written while the record is still locked and current.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/xbase/workspace.h"

namespace app {
class FieldBinder;
}

namespace refs {

class ViewKls;

class EdKls : public QWidget {
    Q_OBJECT
  public:
    explicit EdKls(ViewKls& viewer);
    // "EDIT" or "ADD": after the memory record was filled, before the editor is shown.
    virtual void refresh_edit(const QString& what_do);
    // Whether the entry may be saved. The default marks the viewer changed and answers whether
    // Text1 is not empty.
    virtual bool check_save();
    // Writes what the memory record does not carry; the record is current and locked.
    // A failure leaves the record unsaved and is reported as the save's.
    virtual xbase::Status addreplace() { return {}; }
    // Whether every box holds a value its field can take (a date box no half-typed date);
    // SAVE waits for it whatever the rule says.
    virtual bool entries_readable() const { return true; }

    QLineEdit* Text1 = nullptr;

  protected:
    ViewKls& viewer_;
};

// One box per field of the memory record (memo and picture fields are not in it), bound by the
// field binder. Character fields are edited as text, numbers, dates (dd.mm.yyyy) and logicals
// (T/F) in their usual form.
class GenericEditor : public EdKls {
    Q_OBJECT
  public:
    explicit GenericEditor(ViewKls& viewer);
    void refresh_edit(const QString& what_do) override;
    bool entries_readable() const override;

  private:
    app::FieldBinder* binder_ = nullptr;
};

}  // namespace refs
