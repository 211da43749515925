// The binder of an editor's controls to the viewer's memory record: each text box or drop-down
// list names one field. load() fills every control from the record; a box's edit is written back
// at once, so the record always holds what the screen shows. A date or number box whose text is
// no value of its field (half typed, "31.02.2020") is marked in red and keeps SAVE disabled.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QRegularExpression>
#include <QValidator>
#include <functional>
#include <string>
#include <vector>

#include "app/shared/editor_host.h"
#include "platform/xbase/workspace.h"

class QComboBox;
class QLineEdit;

namespace app {

// A box's input rule: capitals forced as the user types, and/or the whole text matching a pattern
// (an input mask's digits and places).
class BoxRule : public QValidator {
    Q_OBJECT
  public:
    BoxRule(bool upper, QString pattern, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    bool upper_;
    QRegularExpression pattern_;
};

// A text box of an editor: marks itself changed on every edit and asks its host to check SAVE.
class TxtEdKls : public QLineEdit {
    Q_OBJECT
  public:
    TxtEdKls(EditorHost& host, QWidget* parent);
    bool waschanged = false;
};

class FieldBinder : public QObject {
    Q_OBJECT
  public:
    // `after_store` runs after every store of a box (the editor's rule is evaluated then).
    FieldBinder(xbase::MemoryRecord& record, std::function<void()> after_store, QObject* parent);

    // A text box edits `field` in its usual text form; `upper` forces capitals; `pattern`, when
    // not empty, is the regular expression every text of the box must match. The box of a date
    // field is a date box (make_date_box), whatever `upper` and `pattern` say.
    void bind_text(QLineEdit* box, std::string field, bool upper = false, QString pattern = {});
    // A box whose text, typed or set by the program, is always held in `field`: the name box of
    // a lookup field whose shown name is stored with the entry.
    void bind_shown_text(QLineEdit* box, std::string field);
    // A drop-down list whose chosen line's position (1, 2 …) is the number held in `field`. A
    // choice stores the position and evaluates nothing.
    void bind_position(QComboBox* list, std::string field);

    // Every control from the record; text boxes count as unchanged afterwards.
    void load();
    // As load(), except the boxes whose text is no value of their field: they keep the text
    // typed and their mark.
    void reload_readable();
    // The text of `box` into its field (for a box whose text the editor changed itself).
    void store(QLineEdit* box);
    // The text of every bound box into its field.
    void store_all();
    // Whether every bound box's text is a value of its field.
    bool all_readable() const;

  private:
    void load_boxes(bool keep_unreadable);
    void write(QLineEdit* box, const std::string& field);
    void mark_readable(QLineEdit* box, bool readable, xbase::Value::Kind kind);

    struct TextBinding {
        QLineEdit* box;
        std::string field;
    };
    struct PositionBinding {
        QComboBox* list;
        std::string field;
    };
    xbase::MemoryRecord& record_;
    std::function<void()> after_store_;
    std::vector<TextBinding> texts_;
    std::vector<PositionBinding> positions_;
    std::vector<QLineEdit*> unreadable_;
    bool loading_ = false;
};

}  // namespace app
