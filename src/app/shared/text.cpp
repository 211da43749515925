/*
 * Converts table bytes to Qt text and back, and memory-record values to the text of an editor box
 * and back. Text passes through UTF-8 on the way between QString and the tables' code page, while
 * record codes are copied byte for byte with no decoding. In value_text a value that holds nothing
 * becomes an empty text.
 */
#include "app/shared/text.h"

namespace app {

QString shown(std::string_view bytes) {
    return QString::fromStdString(util::tables_code_page().to_utf8(bytes));
}

std::string stored(const QString& text) {
    return util::tables_code_page().from_utf8(text.toStdString());
}

// The length goes along with the pointer, so a zero byte inside a code does not end it, and the
// array holds its own copy.
QByteArray code(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string code_bytes(const QByteArray& code) {
    return code.toStdString();
}

QString value_text(const xbase::Value& value) {
    using Kind = xbase::Value::Kind;
    switch (value.kind()) {
        case Kind::kText:
            return shown(value.text());
        case Kind::kNumber:
            return value.number() ? QString::fromStdString(value.number()->to_string()) : QString();
        case Kind::kDate:
        case Kind::kDateTime:
            // A date-time shows its date alone; parse_value gives nullopt for that kind, so this
            // text is not turned back.
            return value.date().empty() ? QString() : QString::fromStdString(value.date().to_dmy());
        case Kind::kLogical:
            return value.logical() ? (*value.logical() ? QStringLiteral("T") : QStringLiteral("F"))
                                   : QString();
    }
    return {};
}

std::optional<xbase::Value> parse_value(xbase::Value::Kind kind, const QString& text) {
    using Kind = xbase::Value::Kind;
    const std::string utf8 = text.toStdString();
    switch (kind) {
        case Kind::kText:
            return xbase::Value::Text(stored(text));
        case Kind::kNumber:
            // An empty box means a number without a value, not zero. "12,5" is parsed as "12.5".
            if (text.trimmed().isEmpty()) return xbase::Value::Number(std::nullopt);
            // A decimal comma is read as the point.
            if (auto number = xbase::Decimal::parse(
                    text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString())) {
                return xbase::Value::Number(*number);
            }
            return std::nullopt;
        case Kind::kDate:
            if (auto date = xbase::Date::parse_dmy(utf8)) return xbase::Value::OfDate(*date);
            return std::nullopt;
        case Kind::kLogical: {
            // Trimming and upper-casing come first, so " y" is read as true, which value_text then
            // shows as "T".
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

}  // namespace app
