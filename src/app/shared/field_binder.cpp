/*
 * Keeps editor controls and a memory record in step in both directions. Loading copies record
 * values into the boxes and lists with loading_ set, so that the signals this raises write nothing
 * back. An edit takes the other way: store() finds the box's fields, write() parses the text by
 * the kind of value the record holds, and mark_readable() keeps the list of boxes whose text could
 * not be parsed. The callback given at construction runs after store(), once the record is up to
 * date.
 */
#include "app/shared/field_binder.h"
#include "app/shared/fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "app/shared/date_box.h"
#include "app/shared/text.h"

namespace app {

// anchoredPattern() wraps even an empty pattern in anchors, so an empty one gets a default
// expression instead; validate() relies on that to recognise a box without a pattern.
BoxRule::BoxRule(bool upper, QString pattern, QObject* parent)
    : QValidator(parent),
      upper_(upper),
      pattern_(pattern.isEmpty()
                   ? QRegularExpression()
                   : QRegularExpression(QRegularExpression::anchoredPattern(pattern))) {}

QValidator::State BoxRule::validate(QString& input, int&) const {
    // The box takes the changed text: capitals appear as the user types.
    if (upper_) input = input.toUpper();
    if (pattern_.pattern().isEmpty()) return Acceptable;
    if (pattern_.match(input).hasMatch()) return Acceptable;
    // Clerks type a decimal comma: where the box takes a point, the comma becomes one.
    QString with_point = input;
    with_point.replace(QLatin1Char(','), QLatin1Char('.'));
    // With a pattern for digits and one point, "12,5" fails, becomes "12.5" and is taken; "1,2,5"
    // becomes "1.2.5" and is still refused.
    if (with_point != input && pattern_.match(with_point).hasMatch()) {
        input = with_point;
        return Acceptable;
    }
    // Invalid makes the box refuse the keystroke, so a pattern must also match each half-typed
    // text: one demanding exactly four digits would refuse the first.
    return Invalid;
}

TxtEdKls::TxtEdKls(EditorHost& host, QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this, &host] {
        waschanged = true;
        host.refresh_save();
    });
}

FieldBinder::FieldBinder(xbase::MemoryRecord& record, std::function<void()> after_store,
                         QObject* parent)
    : QObject(parent), record_(record), after_store_(std::move(after_store)) {}

void FieldBinder::bind_text(QLineEdit* box, std::string field, bool upper, QString pattern) {
    // The kind is read once, here, so the record must already hold the field when its box is
    // bound; otherwise a date field gets no date box.
    const xbase::Value* value = record_.find(field);
    if (value && value->kind() == xbase::Value::Kind::kDate) {
        make_date_box(box);
    } else if (upper || !pattern.isEmpty()) {
        box->setValidator(new BoxRule(upper, std::move(pattern), box));
    }
    texts_.push_back({box, std::move(field)});
    // textEdited fires only for the user's edits; text set by the program reaches the record
    // through store() or store_all().
    connect(box, &QLineEdit::textEdited, this, [this, box] {
        if (!loading_) store(box);
    });
}

void FieldBinder::bind_shown_text(QLineEdit* box, std::string field) {
    texts_.push_back({box, field});
    connect(box, &QLineEdit::textChanged, this, [this, box, field] {
        if (!loading_) write(box, field);
    });
}

void FieldBinder::bind_position(QComboBox* list, std::string field) {
    positions_.push_back({list, field});
    connect(list, &QComboBox::activated, this, [this, field](int index) {
        // The list counts from 0 and the field from 1, so choosing the first line stores 1.
        if (!loading_) record_.set(field, xbase::Value::Number(xbase::Decimal(index + 1)));
    });
}

void FieldBinder::load() {
    load_boxes(false);
}

void FieldBinder::reload_readable() {
    load_boxes(true);
}

void FieldBinder::load_boxes(bool keep_unreadable) {
    loading_ = true;
    for (const TextBinding& binding : texts_) {
        if (keep_unreadable &&
            std::find(unreadable_.begin(), unreadable_.end(), binding.box) != unreadable_.end())
            continue;
        const xbase::Value* value = record_.find(binding.field);
        binding.box->setText(value ? value_text(*value).trimmed() : QString());
        if (auto* box = qobject_cast<TxtEdKls*>(binding.box)) box->waschanged = false;
    }
    // A full load has replaced every text, so all marks go; a partial one keeps the marks along
    // with the texts it skipped.
    if (!keep_unreadable) {
        for (QLineEdit* box : std::exchange(unreadable_, {})) mark_box(box, {});
    }
    for (const PositionBinding& binding : positions_) {
        const xbase::Value* value = record_.find(binding.field);
        int position = 0;
        if (value && value->kind() == xbase::Value::Kind::kNumber && value->number()) {
            position = qRound(QString::fromStdString(value->number()->to_string()).toDouble());
        }
        // In a list of three lines, 3 selects index 2, while 0 or 4 selects nothing; the record
        // keeps its number either way.
        const bool listed = position >= 1 && position <= binding.list->count();
        binding.list->setCurrentIndex(listed ? position - 1 : -1);
    }
    loading_ = false;
}

void FieldBinder::store(QLineEdit* box) {
    // The loop runs on after a match, since one box may be bound to several fields.
    for (const TextBinding& binding : texts_) {
        if (binding.box == box) write(box, binding.field);
    }
    if (after_store_) after_store_();
}

void FieldBinder::store_all() {
    // The after-store callback is not run here, unlike in store().
    for (const TextBinding& binding : texts_) write(binding.box, binding.field);
}

void FieldBinder::write(QLineEdit* box, const std::string& field) {
    const xbase::Value* value = record_.find(field);
    // A field the record lacks has no kind to parse by, so its text is neither stored nor marked.
    if (value == nullptr) return;
    // The table's write pads or cuts the text to the field's width.
    auto parsed = parse_value(value->kind(), box->text());
    // Text that cannot be parsed leaves the previous value in the record.
    if (parsed) record_.set(field, *parsed);
    mark_readable(box, parsed.has_value(), value->kind());
}

bool FieldBinder::all_readable() const {
    return unreadable_.empty();
}

void FieldBinder::mark_readable(QLineEdit* box, bool readable, xbase::Value::Kind kind) {
    const auto listed = std::find(unreadable_.begin(), unreadable_.end(), box);
    // Returns when the state is unchanged, so a box is listed at most once and the erase below
    // always has a valid entry.
    if (readable == (listed == unreadable_.end())) return;
    using Kind = xbase::Value::Kind;
    if (readable) {
        unreadable_.erase(listed);
        mark_box(box, {});
        return;
    }
    unreadable_.push_back(box);
    mark_box(box, kind == Kind::kDate     ? tr("Not a date (day.month.year)")
                  : kind == Kind::kNumber ? tr("Not a number")
                                          : tr("Not T or F"));
}

}  // namespace app
