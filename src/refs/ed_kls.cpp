/*
 * Converts typed values to box text and back, and builds a plain editor with one text box for each
 * property of the viewer's memory record, date-times excepted. Loading copies the record into the
 * boxes; each edit by the user is parsed, stored in the record and followed by the viewer's check.
 * The box in Text1 decides whether saving is possible, and the generic editor picks it when it is
 * built.
 */
#include "refs/ed_kls.h"

#include <QFormLayout>
#include <QLabel>

#include "refs/view_kls.h"
#include "util/codepage.h"

namespace refs {

// Text is held in Windows-1251 bytes and converted for display. Null numbers, null logicals and
// empty dates show as an empty box, and a date-time shows its date alone.
QString value_text(const xbase::Value& value) {
    using Kind = xbase::Value::Kind;
    switch (value.kind()) {
        case Kind::kText:
            return QString::fromStdString(util::windows1251().to_utf8(value.text()));
        case Kind::kNumber:
            return value.number() ? QString::fromStdString(value.number()->to_string()) : QString();
        case Kind::kDate:
        case Kind::kDateTime:
            return value.date().empty() ? QString() : QString::fromStdString(value.date().to_dmy());
        case Kind::kLogical:
            return value.logical() ? (*value.logical() ? QStringLiteral("T") : QStringLiteral("F"))
                                   : QString();
    }
    return {};
}

// nullopt means that the text is no value of this kind, which differs from a value holding null.
// For a logical, "y" gives true, blanks give a null logical and "x" gives nullopt.
std::optional<xbase::Value> parse_value(xbase::Value::Kind kind, const QString& text) {
    using Kind = xbase::Value::Kind;
    const std::string utf8 = text.toStdString();
    switch (kind) {
        case Kind::kText:
            return xbase::Value::Text(util::windows1251().from_utf8(utf8));
        case Kind::kNumber:
            if (text.trimmed().isEmpty()) return xbase::Value::Number(std::nullopt);
            if (auto number = xbase::Decimal::parse(text.trimmed().toStdString())) {
                return xbase::Value::Number(*number);
            }
            return std::nullopt;
        case Kind::kDate:
            if (auto date = xbase::Date::parse_dmy(utf8)) return xbase::Value::OfDate(*date);
            return std::nullopt;
        case Kind::kLogical: {
            const QString t = text.trimmed().toUpper();
            if (t.isEmpty()) return xbase::Value::Logical(std::nullopt);
            if (t == QLatin1String("T") || t == QLatin1String("Y"))
                return xbase::Value::Logical(true);
            if (t == QLatin1String("F") || t == QLatin1String("N"))
                return xbase::Value::Logical(false);
            return std::nullopt;
        }
        case Kind::kDateTime:
            return std::nullopt;
    }
    return std::nullopt;
}

EdKls::EdKls(ViewKls& viewer) : QWidget(&viewer), viewer_(viewer) {}

void EdKls::refresh_edit(const QString&) {}

// The viewer is marked changed whatever the answer. Without a Text1 box the answer is false.
bool EdKls::check_save() {
    viewer_.waschanged = true;
    return Text1 != nullptr && !Text1->text().isEmpty();
}

TxtEdKls::TxtEdKls(ViewKls& viewer, QWidget* parent) : QLineEdit(parent) {
    // The viewer is captured by reference, so it must outlive the box. This handler is connected
    // before the one GenericEditor adds, and Qt runs them in that order, so this check still sees
    // the old record.
    connect(this, &QLineEdit::textEdited, this, [this, &viewer] {
        waschanged = true;
        viewer.check_save();
    });
}

GenericEditor::GenericEditor(ViewKls& viewer) : EdKls(viewer) {
    auto* layout = new QFormLayout(this);
    for (const auto& [name, value] : viewer.m.properties()) {
        // parse_value accepts no date-time, so such a property gets no box and keeps its value in
        // the record.
        if (value.kind() == xbase::Value::Kind::kDateTime) continue;
        auto* edit = new TxtEdKls(viewer, this);
        edit->setObjectName(QString::fromStdString(name).toLower());
        layout->addRow(QString::fromStdString(name).toUpper(), edit);
        boxes_.push_back({name, value.kind(), edit});
        // The index still names the right box after later push_back calls, which a reference into
        // boxes_ might not.
        connect(edit, &QLineEdit::textEdited, this, [this, index = boxes_.size() - 1] {
            if (!loading_) store(boxes_[index]);
        });
    }
    // The box of the register's name field is the one whose emptiness blocks SAVE.
    for (const Box& box : boxes_) {
        if (QString::fromStdString(box.field).compare(
                QString::fromStdString(viewer.config.fld_name), Qt::CaseInsensitive) == 0) {
            Text1 = box.edit;
        }
    }
    // When no box matches the name field, the first one takes the role; with no boxes at all,
    // check_save answers false.
    if (Text1 == nullptr && !boxes_.empty()) Text1 = boxes_.front().edit;
}

void GenericEditor::refresh_edit(const QString&) {
    load();
}

void GenericEditor::load() {
    // While this is set, the edit handler stores nothing, so filling the boxes cannot write back
    // into the record being read.
    loading_ = true;
    for (const Box& box : boxes_) {
        const xbase::Value* value = viewer_.m.find(box.field);
        // Trimming takes off the blanks that pad a stored field. A property the record lacks shows
        // as an empty box.
        box.edit->setText(value ? value_text(*value).trimmed() : QString());
        box.edit->waschanged = false;
    }
    loading_ = false;
}

void GenericEditor::store(const Box& box) {
    // The stored field keeps its width: the editor's text is padded or cut by the table's write.
    if (auto value = parse_value(box.kind, box.edit->text())) viewer_.m.set(box.field, *value);
    // The stored change must be in the memory record before the viewer checks.
    viewer_.check_save();
}

}  // namespace refs
