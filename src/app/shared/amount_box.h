// Amount boxes: a number with a given count of whole digits and decimals, a minus sign where the
// box allows one. Clerks type a decimal comma or a point alike ("20000,50" is 20000.50); the box
// shows the point. Every amount, rate and count box of the screens is one.
#pragma once

#include <QString>
#include <QValidator>
#include <optional>

#include "platform/xbase/decimal.h"

class QLineEdit;

namespace app {

struct AmountFormat {
    int whole = 12;    // digits before the point
    int decimals = 2;  // digits after it; 0: whole units, a fraction typed is kept and marked
    bool negative = false;
};

class AmountRule : public QValidator {
    Q_OBJECT
  public:
    AmountRule(AmountFormat format, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    AmountFormat format_;
};

// Makes `box` an amount box of `format`: the rule above, the text on the right, wide enough.
void make_amount_box(QLineEdit* box, AmountFormat format = {});

// The value of a typed amount (spaces around, a comma for the point); nullopt when empty or no
// number.
std::optional<xbase::Decimal> typed_amount(const QString& text);
// The text of `value` with `decimals` decimals (negative: as many as it has); empty for none.
QString amount_text(const std::optional<xbase::Decimal>& value, int decimals);
// Whether `value` has a fraction (a whole-units box refuses it).
bool has_fraction(const xbase::Decimal& value);

}  // namespace app
