// The first or last bytes or lines of a text file, for showing the head or tail of a log-like
// file without reading all of it.
#pragma once

#include <string>
#include <string_view>

namespace util {

// How many bytes get_not and get_notfirst read when they return lines.
inline constexpr size_t kLinesReadLimit = 4000;

// With `nstr` 0 (or less): the first `ncol` bytes of the file, or the last `ncol` bytes when
// `isfirst` is false.
// With `nstr` given: reads at most the first 4000 bytes (the last 4000 when `isfirst` is false)
// and returns up to `nstr` lines, each cut to its first `ncol` bytes and followed by strend: the
// first lines, or the last lines in their file order. A line end is CR LF or a CR alone; a line
// not closed by a line end inside the bytes read is not returned.
// Empty when the file cannot be read.
std::string get_not(std::string_view nam_fil, int nstr, int ncol, bool isfirst = true);

// The first `nstr` lines (at most 4000 bytes read), each cut to `ncol` bytes and followed by
// strend, with CR LF as the only line end.
std::string get_notfirst(std::string_view nam_fil, int nstr, int ncol);

}  // namespace util
