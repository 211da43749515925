#include "util/text_lines.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "util/constants.h"
#include "util/paths.h"

namespace util {
namespace fs = std::filesystem;
namespace {

enum class From { kStart, kEnd };

struct Excerpt {
    std::string bytes;
    bool after_cr = false;  // the byte just before the excerpt is a CR
    bool ok = false;
};

// Up to `count` bytes from the start or the end of the file.
Excerpt read_excerpt(std::string_view nam_fil, From from, size_t count) {
    Excerpt excerpt;
    const fs::path path = resolve_path(nam_fil);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return excerpt;
    const auto size = static_cast<size_t>(fs::file_size(path, ec));
    if (ec) return excerpt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return excerpt;
    size_t offset = 0;
    if (from == From::kEnd && size > count) offset = size - count;
    // One byte more before a tail, to see whether it starts inside a CR LF pair.
    const size_t lead = offset > 0 ? 1 : 0;
    const size_t wanted = std::min(count, size - offset) + lead;
    std::string bytes(wanted, '\0');
    size_t got = 0;
    if (std::fseek(file, static_cast<long>(offset - lead), SEEK_SET) == 0) {
        got = std::fread(bytes.data(), 1, wanted, file);
    }
    std::fclose(file);
    bytes.resize(got);
    if (lead && !bytes.empty()) {
        excerpt.after_cr = bytes[0] == '\r';
        bytes.erase(0, 1);
    }
    excerpt.bytes = std::move(bytes);
    excerpt.ok = true;
    return excerpt;
}

// The lines of `bytes` that a line end closes. CR LF always ends a line; a CR alone only when
// `cr_alone_ends`.
std::vector<std::string_view> closed_lines(std::string_view bytes, bool cr_alone_ends) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        const bool lf_follows = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (!lf_follows && !cr_alone_ends) continue;
        lines.push_back(bytes.substr(start, i - start));
        if (lf_follows) ++i;
        start = i + 1;
    }
    return lines;
}

std::string join_cut(const std::vector<std::string_view>& lines, size_t first, size_t count,
                     int ncol) {
    const size_t width = ncol > 0 ? static_cast<size_t>(ncol) : 0;
    std::string out;
    for (size_t i = first; i < first + count && i < lines.size(); ++i) {
        out.append(lines[i].substr(0, width));
        out.append(strend);
    }
    return out;
}

}  // namespace

std::string get_not(std::string_view nam_fil, int nstr, int ncol, bool isfirst) {
    const From from = isfirst ? From::kStart : From::kEnd;
    if (nstr <= 0) {
        if (ncol <= 0) return {};
        return read_excerpt(nam_fil, from, static_cast<size_t>(ncol)).bytes;
    }
    Excerpt excerpt = read_excerpt(nam_fil, from, kLinesReadLimit);
    std::string_view bytes = excerpt.bytes;
    // A tail that begins with the LF of a CR LF pair begins with a fresh line.
    if (excerpt.after_cr && !bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
    const std::vector<std::string_view> lines = closed_lines(bytes, true);
    const auto wanted = static_cast<size_t>(nstr);
    const size_t first = isfirst || lines.size() <= wanted ? 0 : lines.size() - wanted;
    return join_cut(lines, first, wanted, ncol);
}

std::string get_notfirst(std::string_view nam_fil, int nstr, int ncol) {
    if (nstr <= 0) return {};
    Excerpt excerpt = read_excerpt(nam_fil, From::kStart, kLinesReadLimit);
    const std::vector<std::string_view> lines = closed_lines(excerpt.bytes, false);
    return join_cut(lines, 0, static_cast<size_t>(nstr), ncol);
}

}  // namespace util
