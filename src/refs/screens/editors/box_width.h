// Widths of the register editors' controls from their fields' declared widths: a box of a C(20)
// field is about 20 average characters wide, a date box holds "dd.mm.yyyy", a lookup field's box
// the register's name. Widths follow the font, so a larger font gives wider boxes.
#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace app {
class RefCall;
}

namespace refs {

// The width of a box for `chars` characters of its font (digits when `digits`), frame included.
int box_width_for(const QLineEdit* box, int chars, bool digits);

// Sizes the controls of an editor whose boxes are named after the fields of `logical_table`:
// each such box at most its field's width (a text box also takes no more characters than its
// field holds, so nothing typed is cut off unseen); each lookup field's box at most its register's
// name width, with the button beside it; each drop-down list at the width of its longest line.
// Boxes of memo fields and controls named after no field keep the width the form gives them.
void fit_to_fields(QWidget* editor, const std::string& logical_table);

// A lookup field's box at most `chars` characters, the button right beside it.
void fit_lookup(app::RefCall* lookup, int chars);

}  // namespace refs
