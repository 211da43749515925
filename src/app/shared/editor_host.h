// The host of an editor: the register viewer's EDIT and ADD pages and the modal edit form. An
// editor's controls write into the host's memory record, mark the entry changed, ask the host to
// check again whether the entry may be saved, and say while a lookup field has its register open.
#pragma once

#include "platform/xbase/workspace.h"

namespace app {

class EditorHost {
  public:
    virtual ~EditorHost() = default;
    // The record's values, one property per field.
    virtual xbase::MemoryRecord& memory() = 0;
    // waschanged: the user changed the entry.
    virtual void mark_changed() = 0;
    virtual bool is_changed() const = 0;
    // Enables SAVE (or OK) when the editor's check allows the entry to be saved.
    virtual void refresh_save() = 0;
    // IsCallRef: a lookup field of the editor has its register open.
    virtual void set_call_ref(bool open) = 0;
};

}  // namespace app
