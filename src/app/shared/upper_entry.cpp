/*
 * Upper-cases what is typed into a line edit and pads texts with blanks.
 */
#include "app/shared/upper_entry.h"

namespace app {

void force_upper_case(QLineEdit* edit) {
    // textEdited comes only from the user's edits, so the setText below does not call this again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // Taken first because setText moves the cursor to the end.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

QString padded(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), false);  // a longer text is never cut
}

}  // namespace app
