#include "app/shared/amount_box.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "util/text.h"

namespace app {

AmountRule::AmountRule(AmountFormat format, QObject* parent)
    : QValidator(parent), format_(format) {}

QValidator::State AmountRule::validate(QString& input, int&) const {
    // A whole-units box takes a fraction too, so that "75,5" is never read as 755: the editor
    // marks it instead.
    const int decimals = format_.decimals > 0 ? format_.decimals : 9;
    const QString pattern = QStringLiteral("\\s*%1\\d{0,%2}([.,]\\d{0,%3})?\\s*")
                                .arg(format_.negative ? QStringLiteral("-?") : QString())
                                .arg(format_.whole)
                                .arg(decimals);
    static thread_local QString last_pattern;
    static thread_local QRegularExpression rule;
    if (pattern != last_pattern) {
        rule = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
        last_pattern = pattern;
    }
    if (!rule.match(input).hasMatch()) return Invalid;
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QStringLiteral("-")) return Intermediate;
    return Acceptable;
}

void make_amount_box(QLineEdit* box, AmountFormat format) {
    box->setValidator(new AmountRule(format, box));
    box->setAlignment(Qt::AlignRight);
    const int chars =
        format.whole + (format.decimals > 0 ? format.decimals + 1 : 0) + (format.negative ? 1 : 0);
    const int width = box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('9'))) + 16;
    box->setMinimumWidth(std::max(box->minimumWidth(), width));
}

std::optional<xbase::Decimal> typed_amount(const QString& text) {
    return util::typed_amount(text.toStdString());
}

QString amount_text(const std::optional<xbase::Decimal>& value, int decimals) {
    if (!value) return {};
    return QString::fromStdString(decimals < 0 ? value->to_string() : value->to_string(decimals));
}

bool has_fraction(const xbase::Decimal& value) {
    return value.truncated() != value;
}

}  // namespace app
