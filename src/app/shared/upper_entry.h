// Entry fields of the administration screens: upper-case entry and masked passwords.
#pragma once

#include <QLineEdit>

namespace app {

// Makes `edit` turn what the user types into upper case (Latin and Cyrillic), keeping the cursor.
void force_upper_case(QLineEdit* edit);

// A field's text padded with blanks to `width` characters, as the settings hold it.
QString padded(const QString& text, int width);

}  // namespace app
