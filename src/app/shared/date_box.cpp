#include "app/shared/date_box.h"

#include <QLineEdit>
#include <QStringList>

namespace app {

std::optional<QString> date_box_text(const QString& typed, int* cursor) {
    QString text;
    QStringList parts{QString()};  // day, month, year as typed so far
    int moved = -1;
    for (int i = 0; i < typed.size(); ++i) {
        if (cursor && i == *cursor) moved = static_cast<int>(text.size());
        const QChar c = typed[i];
        if (c.isDigit()) {
            // A third digit of the day or the month begins the next part.
            if (parts.size() < 3 && parts.back().size() == 2) {
                text += u'.';
                parts.append(QString());
            }
            if (parts.size() == 3 && parts.back().size() == 4) return std::nullopt;
            parts.back() += c;
            text += c;
        } else if (c == u'.' || c == u',' || c == u'/' || c == u'-') {
            // A dot where one stands already (put in for the user, or typed twice) is one dot.
            if (parts.back().isEmpty()) continue;
            if (parts.size() == 3) return std::nullopt;
            text += u'.';
            parts.append(QString());
        } else if (!c.isSpace()) {
            return std::nullopt;
        }
    }
    if (cursor) *cursor = moved < 0 ? static_cast<int>(text.size()) : moved;
    return text;
}

QValidator::State DateRule::validate(QString& input, int& pos) const {
    int cursor = pos;
    const std::optional<QString> text = date_box_text(input, &cursor);
    if (!text) return Invalid;
    input = *text;
    pos = cursor;
    // A date half typed is taken as it stands; the binder marks a text that is no date.
    return Acceptable;
}

void make_date_box(QLineEdit* box) {
    box->setValidator(new DateRule(box));
    box->setPlaceholderText(QStringLiteral("dd.mm.yyyy"));
}

}  // namespace app
