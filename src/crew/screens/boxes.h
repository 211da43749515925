// The read-only boxes of the crew screens: a value shown, none taken.
#pragma once

#include <QLineEdit>

namespace crew_screens {

// No focus, no typing, and the window's colour behind the text, so that the box does not look
// like one to type into.
inline void show_read_only(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
}

}  // namespace crew_screens
