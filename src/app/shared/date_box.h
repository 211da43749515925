// Date boxes: day.month.year with a four-digit year, the dots put in for the user, so "15051990"
// typed is 15.05.1990; dots typed by the user are taken too ("1.5.1990"), and a comma, a slash or
// a dash counts as a dot. Every date box of the screens is one (the binder makes the boxes of
// date fields date boxes).
#pragma once

#include <QString>
#include <QValidator>
#include <optional>

class QLineEdit;

namespace app {

// The text a date box shows for `typed`, with the dots in; nullopt when `typed` can be the start
// of no date (a letter, a fourth part, a fifth digit of the year). `cursor`, when given, is a
// place in `typed` and becomes the same place in the answer.
std::optional<QString> date_box_text(const QString& typed, int* cursor = nullptr);

class DateRule : public QValidator {
    Q_OBJECT
  public:
    explicit DateRule(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// Makes `box` a date box: the rule above and "dd.mm.yyyy" shown while it is empty.
void make_date_box(QLineEdit* box);

}  // namespace app
