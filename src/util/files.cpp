/*
 * Reads and writes whole files, makes and removes folders, and deletes files by wildcard pattern.
 * Stored paths go through resolve_path before the file system sees them. A deletion first splits
 * the pattern into folder and name part, then collects the matching files, asks if told to, and
 * only then removes them, so the folder is not changed while it is being listed. File system
 * errors are taken as error codes and end up in the return values.
 */
#include "util/files.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "util/codepage.h"
#include "util/interaction.h"
#include "util/paths.h"

namespace util {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kProbeFile = "test.txt";
constexpr std::string_view kProbeText = "MAKE DIRECTORY TEST";
constexpr std::string_view kDeleteQuestion = " Files Will Be Deleted ... Are You Sure?";

// Gives 0 for a failed open or close, but also for empty `bytes`, so a caller cannot tell an empty
// text from a failure by the count alone. A short write gives the smaller count.
long long write_whole_file(const fs::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Buffered bytes reach the disk at close: a full disk shows only there.
    if (std::fclose(file) != 0) return 0;
    return static_cast<long long>(written);
}

// The characters of a UTF-8 name, lowered; a malformed byte stands for itself.
std::u32string folded_chars(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        auto ch = decode_utf8(text, pos);
        // Well-formed UTF-8 cannot encode the range from 0xDC00, so a stray byte equals only the
        // same stray byte: 0xE9 becomes 0xDCE9 and does not match "é".
        out.push_back(ch ? unicode_to_lower(*ch) : 0xDC00 + static_cast<uint8_t>(text[start]));
    }
    return out;
}

// Glob matching with "*" (any run) and "?" (one character), iterative with backtracking to the
// last star.
bool glob(std::u32string_view pattern, std::u32string_view name) {
    // `star` is the place of the last star in the pattern, `star_n` the place in the name where
    // the text after that star is now being tried.
    size_t p = 0, n = 0;
    size_t star = std::u32string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++, star_n = n;
        } else if (star != std::u32string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. For "*.tmp" and "a.b.tmp" the first dot fits but "b" is not "t", so the star
            // grows until it covers "a.b".
            p = star + 1, n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    // The name is used up here, so it matches only if nothing but stars was left of the pattern.
    return p == pattern.size();
}

struct PatternParts {
    std::string folder;  // stored form, empty for the current folder
    std::string pattern;
};

PatternParts split_pattern(std::string_view fpath) {
    const size_t cut = fpath.find_last_of("\\/");
    if (cut == std::string_view::npos) {
        // "C:*.tmp" names the current folder of drive C: take the drive's root.
        if (fpath.size() >= 2 && fpath[1] == ':') {
            return {std::string(fpath.substr(0, 2)) + "\\", std::string(fpath.substr(2))};
        }
        return {"", std::string(fpath)};
    }
    // The separator stays with the folder, so a pattern in the root keeps a non-empty folder and
    // is not taken for one in the current folder.
    return {std::string(fpath.substr(0, cut + 1)), std::string(fpath.substr(cut + 1))};
}

std::vector<fs::path> matching_files(std::string_view fpath) {
    const PatternParts parts = split_pattern(fpath);
    const fs::path folder = parts.folder.empty() ? fs::path(".") : resolve_path(parts.folder);
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the loop
    // with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        if (name_matches_pattern(parts.pattern, it->path().filename().string())) {
            files.push_back(it->path());
        }
    }
    return files;
}

// A count right-aligned in 4 characters; asterisks when it does not fit.
std::string count_in_four(size_t count) {
    std::string digits = std::to_string(count);
    if (digits.size() > 4) return "****";
    return std::string(4 - digits.size(), ' ') + digits;
}

}  // namespace

std::string memoread(std::string_view nam_fil) {
    const fs::path path = resolve_path(nam_fil);
    std::error_code ec;
    // Checked before opening because on Linux a folder can be opened for reading too, and only the
    // read fails.
    if (!fs::is_regular_file(path, ec)) return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string content;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    // The error flag has to be read before fclose ends the life of the handle. After an error the
    // part already read is dropped.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::string() : content;
}

long long memowrit(std::string_view nam_fil, std::string_view strnote) {
    return write_whole_file(resolve_path(nam_fil), strnote);
}

bool dirmake(std::string_view dirnam) {
    const fs::path folder = resolve_path(dirnam);
    std::error_code ec;
    fs::create_directory(folder, ec);  // an existing folder is fine; the probe decides
    const fs::path probe = folder / kProbeFile;
    // The byte count is not used: the check below looks for the file itself.
    write_whole_file(probe, kProbeText);
    if (!fs::is_regular_file(probe, ec)) return false;
    fs::remove(probe, ec);
    return true;
}

bool dirremove(std::string_view dirnam) {
    const fs::path folder = resolve_path(dirnam);
    std::error_code ec;
    // fs::remove deletes plain files too, so anything but a folder is turned away first.
    // symlink_status does not follow links, so a link to a folder is refused as well.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
    return fs::remove(folder, ec) && !ec;
}

bool filedelete(std::string_view fpath, bool doask) {
    const std::vector<fs::path> files = matching_files(fpath);
    if (files.empty()) return true;
    if (doask) {
        const Answer answer =
            interaction().ask(count_in_four(files.size()) + std::string(kDeleteQuestion),
                              Buttons::kYesNo, Icon::kExclamation, Answer::kNo);
        if (answer != Answer::kYes) return false;
    }
    for (const fs::path& file : files) {
        std::error_code ec;
        // A file that cannot be removed neither stops the others nor changes the result.
        fs::remove(file, ec);
    }
    return true;
}

bool name_matches_pattern(std::string_view pattern, std::string_view name) {
    const std::u32string p = folded_chars(pattern);
    const std::u32string n = folded_chars(name);
    if (glob(p, n)) return true;
    // As on the file servers, "NAME.*" also matches "NAME" without an extension.
    const bool ends_in_any_extension = p.size() >= 2 && p.ends_with(U".*");
    // A name with a dot was already judged by the full pattern. "*.*" fails on "README" for want
    // of a dot, then its remainder "*" matches.
    if (ends_in_any_extension && n.find(U'.') == std::u32string::npos) {
        return glob(std::u32string_view(p).substr(0, p.size() - 2), n);
    }
    return false;
}

}  // namespace util
