/*
 * Shows a company's entry and moves its data by two routes. The short boxes and the country lookup
 * work on the viewer's memory record, while the long texts pass directly between their boxes and
 * the table's current record. refresh_edit fills both kinds, check_save judges by the name box and
 * the stored country code, and addreplace relies on the saved record being the table's current
 * one.
 */
#include "refs/screens/editors/ed_comp.h"

#include "app/shared/text.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/box_width.h"
#include "refs/screens/view_kls.h"
#include "util/text.h"

namespace refs {

EdComp::EdComp(ViewKls& viewer) : EditorForm(viewer) {
    Text1 = add_box(QStringLiteral("Company"), "name", "name", true);
    namer = add_box(QStringLiteral("Фирма"), "namer", "namer", true);
    town = add_box(QStringLiteral("Town"), "town", "town");
    country = new app::RefCall(QStringLiteral("V_NSTRAN"), this);
    country->setObjectName(QStringLiteral("country"));
    country->len_code = 2;
    country->isinedform = true;
    country->var_code = app::bind_memory(viewer.m, "country");
    country->host = &viewer;
    add_row(QStringLiteral("Country"), country);
    phone1_f = add_box(QStringLiteral("Phones"), "phone1_f", "phone1_f");
    address = add_long_text(QStringLiteral("Address"), "address");
    exec1_f = add_long_text(QStringLiteral("Executives"), "exec1_f");
    note_f = add_long_text(QStringLiteral("Note"), "note_f");
    // Comes last because it looks for the boxes among the editor's children by object name; one
    // added later would not be sized.
    fit_to_fields(this, viewer.config.nam_bd);
}

app::Edt* EdComp::add_long_text(const QString& caption, const char* field) {
    auto* box = new app::Edt(this);
    box->setObjectName(QString::fromLatin1(field));
    // The field name is kept as a bare pointer, so callers must pass a string that outlives the
    // editor, such as a literal.
    long_texts_.push_back({box, field});
    add_row(caption, box);
    // Typing in a long text counts as a change of the entry, as in the text boxes; filling the
    // box at refresh_edit does not.
    connect(box, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_long_texts_) return;
        viewer_.waschanged = true;
        viewer_.check_save();
    });
    return box;
}

void EdComp::refresh_edit(const QString& what_do) {
    binder_->load();
    country->initname();
    xbase::Table* table = viewer_.table();
    // For ADD the table still stands on some other record, so nothing is read and each box is
    // emptied of the texts shown before.
    const bool edit = what_do == QLatin1String("EDIT") && table != nullptr && !table->eof();
    filling_long_texts_ = true;
    for (const LongText& text : long_texts_) {
        QString shown;
        if (edit) {
            auto value = table->get(text.field);
            if (value.ok()) shown = app::value_text(*value);
        }
        text.box->setValue(shown);
    }
    filling_long_texts_ = false;
}

bool EdComp::check_save() {
    viewer_.waschanged = true;
    const xbase::Value* code = viewer_.m.find("country");
    return filled(Text1) && code != nullptr && !util::blank(code->text());
}

xbase::Status EdComp::addreplace() {
    xbase::Table* table = viewer_.table();
    if (table == nullptr) return {};
    // The first put that fails ends the loop and its status becomes the save's.
    for (const LongText& text : long_texts_) {
        if (auto value = app::parse_value(xbase::Value::Kind::kText, text.box->value())) {
            XB_RETURN_IF_ERROR(table->put(text.field, *value));
        }
    }
    return {};
}

}  // namespace refs
