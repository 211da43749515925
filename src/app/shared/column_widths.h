// Widths of a register list's columns from their content.
#pragma once

class QTableView;

namespace app {

class RegisterModel;

// Sizes every shown column of `list` (a view of `model`) to its content: the characters its
// value declares (a C(30) name about 30 average characters, a date ten), and no less than its
// header and the widest of the rows learnt so far (names in capitals are wider than the average
// character). Answers the width the list needs to show every column whole.
int fit_columns(QTableView& list, const RegisterModel& model);

}  // namespace app
