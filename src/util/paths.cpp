/*
 * Translates between stored paths and the paths of this system, and finds entries whose names
 * differ only in case. to_os_path chooses a root and appends the rest by text alone; resolve_path
 * then walks the result through the file system. to_stored_path goes the other way by testing a
 * path against the UNC root and the root of each letter. Roots set at run time live in one object
 * guarded by a mutex and come before the environment, which is read again at each lookup that
 * reaches it.
 */
#include "util/paths.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "util/codepage.h"
#include "util/text.h"

namespace util {
namespace fs = std::filesystem;
namespace {

// The mutex guards both members. A letter without an entry, or an empty unc, leaves the choice to
// the environment and then the default folder.
struct Roots {
    std::mutex mutex;
    std::map<char, fs::path> drives;  // keyed by the upper-case letter
    std::optional<fs::path> unc;
};

// Built on first use, so it is ready even for a call made while other static objects are being
// initialized.
Roots& roots() {
    static Roots instance;
    return instance;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// A relative or empty value is passed over; a root built on it would depend on the current folder.
fs::path data_home() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share";
    return fs::path("/tmp");
}

// A variable set to empty text counts as unset.
fs::path from_environment_or(const char* variable, fs::path fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] != '\0') return fs::path(value);
    return fallback;
}

std::string forward_slashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// `rest` appended to `root` with "/" separators; an empty rest gives the root itself.
fs::path under(const fs::path& root, std::string_view rest) {
    while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return root;
    // The leading separators must be gone by now: operator/ with an absolute right side replaces
    // the root instead of extending it. For "C:\VLMO" the rest "\VLMO" has become "VLMO".
    return root / forward_slashes(rest);
}

// The part of `p` (lexically normal) below `root`, or nullopt when `p` is not inside it.
std::optional<fs::path> relative_below_normal(const fs::path& p, const fs::path& root) {
    const fs::path r = root.lexically_normal();
    // A path below the root begins with the root's text: most roots are refused by that alone.
    std::string prefix = r.generic_string();
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // Passing this test is not enough: "/d/c2" begins with "/d/c", and only the component loop
    // below refuses it, because "c2" differs from "c".
    if (p.generic_string().compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty() && std::next(ri) == r.end()) break;  // a trailing separator of the root
        if (pi == p.end() || *pi != *ri) return std::nullopt;
    }
    fs::path rest;
    for (; pi != p.end(); ++pi) rest /= *pi;
    // Empty, but not nullopt, when `p` is the root itself; to_stored_path then gives "C:\" for the
    // root of C.
    return rest;
}

std::string backslashes(const fs::path& relative) {
    std::string out = relative.generic_string();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// Makes a key for comparing names, not a name to open. Bytes that do not decode as UTF-8 are
// copied unchanged, so they match only the same bytes.
std::string fold_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t pos = 0;
    while (pos < name.size()) {
        const size_t start = pos;
        if (auto ch = decode_utf8(name, pos)) {
            append_utf8(out, unicode_to_lower(*ch));
        } else {
            out.append(name.substr(start, pos - start));
        }
    }
    return out;
}

// The entry of `folder` named `name` ignoring case; nullopt when there is none.
std::optional<fs::path> match_in_folder(const fs::path& folder, const fs::path& name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    // symlink_status does not follow a link, so a link whose target is gone still counts as an
    // entry.
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    const std::string wanted = fold_name(name.string());
    std::vector<std::string> matches;
    // An empty folder is the start of a relative path: it is listed as ".", but the result is
    // built on `folder` and so stays relative.
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (fold_name(entry) == wanted) matches.push_back(entry);
    }
    if (matches.empty()) return std::nullopt;
    // Listings come in no fixed order, so the smallest name is taken: "SHIPFILE.DBF" wins over
    // "Shipfile.dbf" because "H" sorts before "h".
    return folder / *std::min_element(matches.begin(), matches.end());
}

// Walks `os_path` component by component, matching each case-insensitively. With `keep_missing`
// the components from the first missing one on are kept as written; without, a missing one
// gives nullopt.
std::optional<fs::path> walk_nocase(const fs::path& os_path, bool keep_missing) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(os_path, ec))) return os_path;
    const fs::path root = os_path.root_path();
    fs::path current = root;
    auto it = os_path.begin();
    for (auto part = root.begin(); part != root.end(); ++part) ++it;  // skip the root's parts
    for (; it != os_path.end(); ++it) {
        const fs::path& part = *it;
        // These are not names to look up. The empty part stands for a trailing separator, which
        // appending it keeps.
        if (part.empty() || part == "." || part == "..") {
            current /= part;
            continue;
        }
        std::optional<fs::path> found = match_in_folder(current, part);
        if (!found) {
            if (!keep_missing) return std::nullopt;
            // Nothing below a missing component can be matched, so the rest is copied without
            // further lookups.
            for (; it != os_path.end(); ++it) current /= *it;
            return current;
        }
        current = *found;
    }
    return current;
}

fs::path default_drives() {
    return data_home() / "tessavo" / "drives";
}

// The root of a drive letter: as set, else as the environment names it, else its folder under
// `drives` (default_drives, made once by a caller that asks for every letter).
fs::path drive_root_in(char letter, const fs::path& drives) {
    const char key = upper_ascii(letter);
    {
        Roots& r = roots();
        std::lock_guard lock(r.mutex);
        auto it = r.drives.find(key);
        if (it != r.drives.end()) return it->second;
    }
    const std::string variable = std::string("TESSAVO_DRIVE_") + key;
    const char* value = std::getenv(variable.c_str());
    if (value && value[0] != '\0') return fs::path(value);
    // Lower-case ASCII letters lie 0x20 above the upper-case ones: "C" (0x43) gives the folder "c"
    // (0x63).
    return drives / std::string(1, static_cast<char>(key + 0x20));
}

}  // namespace

fs::path drive_root(char letter) {
    return drive_root_in(letter, default_drives());
}

void set_drive_root(char letter, fs::path root) {
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    r.drives[upper_ascii(letter)] = std::move(root);
}

fs::path unc_root() {
    {
        Roots& r = roots();
        std::lock_guard lock(r.mutex);
        // The copy is made while the lock is held, so set_unc_root() cannot change the path during
        // it.
        if (r.unc) return *r.unc;
    }
    return from_environment_or("TESSAVO_UNC_ROOT", data_home() / "tessavo" / "unc");
}

void set_unc_root(fs::path root) {
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    r.unc = std::move(root);
}

void reset_path_roots() {
    Roots& r = roots();
    std::lock_guard lock(r.mutex);
    r.drives.clear();
    r.unc.reset();
}

fs::path to_os_path(std::string_view stored) {
#ifdef _WIN32
    return fs::path(std::string(stored));
#else
    if (stored.size() >= 2 && is_separator(stored[0]) && is_separator(stored[1])) {
        return under(unc_root(), stored.substr(2));
    }
    // The separator after the colon is optional: under() strips it, so "C:VLMO" and "C:\VLMO" give
    // the same path.
    if (stored.size() >= 2 && is_letter(stored[0]) && stored[1] == ':') {
        return under(drive_root(stored[0]), stored.substr(2));
    }
    return fs::path(forward_slashes(stored));
#endif
}

std::string to_stored_path(const fs::path& os_path) {
#ifdef _WIN32
    return os_path.string();
#else
    if (os_path.is_absolute()) {
        // Without this, "/d/c/../x" would pass as a path below "/d/c", since its first components
        // are equal.
        const fs::path normal = os_path.lexically_normal();
        if (auto rest = relative_below_normal(normal, unc_root()))
            return "\\\\" + backslashes(*rest);
        const fs::path drives = default_drives();
        // The first letter whose root holds the path wins. With C at "/d" and D at "/d/sub",
        // "/d/sub/X" becomes "C:\sub\X".
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (auto rest = relative_below_normal(normal, drive_root_in(letter, drives))) {
                return std::string(1, letter) + ":\\" + backslashes(*rest);
            }
        }
    }
    return backslashes(os_path);
#endif
}

std::optional<fs::path> find_path_nocase(const fs::path& os_path) {
    // Without this test the walk would meet no missing component and report an empty path as
    // found.
    if (os_path.empty()) return std::nullopt;
    return walk_nocase(os_path, false);
}

fs::path resolve_path(std::string_view stored) {
    const fs::path os_path = to_os_path(stored);
    if (os_path.empty()) return os_path;
    // With keep_missing the walk has no way to nullopt, so there is always a value here.
    return *walk_nocase(os_path, true);
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    return fold_name(a) == fold_name(b);
}

}  // namespace util
