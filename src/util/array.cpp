/*
 * Finds a row in a table of cells by the value in one column. Both ASCANCOL forms run the same
 * scan_column and differ only in how two cells are compared.
 */
#include "util/array.h"

namespace util {
namespace {

// The cell must begin with fi, not the reverse: "12A" matches "12", and an empty fi matches any
// text.
bool text_matches(std::string_view cell, std::string_view fi) {
    return cell.starts_with(fi);
}

bool cell_matches(const Cell& cell, const Cell& fi) {
    if (cell.index() != fi.index()) return false;
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return text_matches(*text, std::get<std::string>(fi));
    }
    return cell == fi;
}

template <class Table, class Value, class Matches>
int scan_column(const Table& mas, const Value& fi, int ncol, Matches matches) {
    if (ncol < 1) return 0;
    const auto column = static_cast<size_t>(ncol - 1);
    for (size_t row = 0; row < mas.size(); ++row) {
        if (column < mas[row].size() && matches(mas[row][column], fi)) {
            // Counting from 1 leaves 0 free to mean not found.
            return static_cast<int>(row) + 1;
        }
    }
    return 0;
}

}  // namespace

int ASCANCOL(const Rows& mas, const Cell& fi, int ncol) {
    return scan_column(mas, fi, ncol, cell_matches);
}

int ASCANCOL(const std::vector<std::vector<std::string>>& mas, std::string_view fi, int ncol) {
    return scan_column(mas, fi, ncol, text_matches);
}

}  // namespace util
