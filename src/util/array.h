// Search in two-dimensional arrays of mixed values, such as the public lists of coded answers.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/xbase/date.h"

namespace util {

// One element of an array: text (bytes), number, logical or date.
using Cell = std::variant<std::string, double, bool, xbase::Date>;
using Rows = std::vector<std::vector<Cell>>;

// The first row (from 1) of `mas` whose column `ncol` (from 1) equals `fi`, or 0. A text cell
// counts as equal when it begins with the text `fi`; other cells must hold the same kind of
// value and be equal. Rows too short to have column `ncol` never match.
int ASCANCOL(const Rows& mas, const Cell& fi, int ncol);
// The same over an array of texts.
int ASCANCOL(const std::vector<std::vector<std::string>>& mas, std::string_view fi, int ncol);

}  // namespace util
