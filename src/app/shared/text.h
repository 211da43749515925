// The text boundary of the screens: table bytes become shown text and back here, in the code page
// of the tables (util::tables_code_page(), one setting for the program), and record codes, which
// are keys and not text, travel as their bytes (QByteArray in the widgets, std::string below them).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/workspace.h"
#include "util/codepage.h"

namespace app {

// Table bytes as shown text (in util::tables_code_page()).
QString shown(std::string_view bytes);
// Shown text as table bytes; a character the code page lacks becomes '?'.
std::string stored(const QString& text);
// A record code's bytes, unchanged, for a widget or a model to hold.
QByteArray code(std::string_view bytes);
// The bytes of a code held by a widget or a model.
std::string code_bytes(const QByteArray& code);

// The text of a memory-record value in an editor box, and back (nullopt: the text is no value of
// that kind, and the memory record keeps its value). Numbers in their usual form, dates as
// dd.mm.yyyy, logicals as T/F.
QString value_text(const xbase::Value& value);
std::optional<xbase::Value> parse_value(xbase::Value::Kind kind, const QString& text);

}  // namespace app
