/*
 * Keeps named settings with a one-letter type in memory and moves them to and from a text file
 * with one "NAME TYPE VALUE" line each. Names are folded to capitals on every access, so lookups
 * ignore the case of ASCII letters. read_mem_file merges a file into the variables already there,
 * and write_mem_file replaces a whole file with the text of format_mem_vars. Both take a prefix
 * that limits them to part of the names, and the escaping of text values on the way out is undone
 * on the way in.
 */
#include "app/mem_vars.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

// A value must stay on one line, so line breaks are coded. The percent sign is coded too, or a
// text that really holds "%0D" would come back as a carriage return.
std::string escape_text(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '%') {
            out += "%25";
        } else if (ch == '\r') {
            out += "%0D";
        } else if (ch == '\n') {
            out += "%0A";
        } else {
            out += ch;
        }
    }
    return out;
}

// Works in one pass, so "%250D" becomes the text "%0D" and is not decoded a second time. A percent
// sign before anything but the three codes stays as it is, as in "50% off".
std::string unescape_text(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string_view code = text.substr(i + 1, 2);
            if (code == "25" || code == "0D" || code == "0A") {
                out += code == "25" ? '%' : (code == "0D" ? '\r' : '\n');
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Accepts an optional sign, digits and at most one point, with at least one digit: "-5", ".5" and
// "5." pass, while an empty text, "-", "." and "1e3" do not.
bool valid_number(std::string_view text) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// An empty prefix matches every name.
bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() &&
           upper_name(name.substr(0, prefix.size())) == upper_name(prefix);
}

}  // namespace

std::string upper_name(std::string_view name) {
    std::string out(name);
    for (char& ch : out) {
        // Only a to z change, whatever the locale; bytes outside ASCII stay as they are, so names
        // holding them still differ by case.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

bool MemVars::has(std::string_view name) const {
    return vars_.count(upper_name(name)) != 0;
}

// Returns a copy, so changing the result does not change the stored variable.
std::optional<MemVar> MemVars::get(std::string_view name) const {
    auto it = vars_.find(upper_name(name));
    if (it == vars_.end()) return std::nullopt;
    return it->second;
}

bool MemVars::is_text(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'C';
}

bool MemVars::is_number(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'N';
}

// An absent variable and one of another type both give an empty text; a caller that must tell them
// from a stored empty text asks is_text first.
std::string MemVars::text(std::string_view name) const {
    auto var = get(name);
    return var && var->type == 'C' ? var->value : std::string();
}

long long MemVars::number(std::string_view name, long long fallback) const {
    auto var = get(name);
    if (!var || var->type != 'N') return fallback;
    // strtoll stops at the decimal point, so a stored "12.7" gives 12 and ".5" gives 0.
    return std::strtoll(var->value.c_str(), nullptr, 10);
}

void MemVars::set_text(std::string_view name, std::string value) {
    // The old entry is replaced together with its type, so a number becomes a text here without
    // complaint.
    vars_[upper_name(name)] = MemVar{'C', std::move(value)};
}

void MemVars::set_number(std::string_view name, long long value) {
    vars_[upper_name(name)] = MemVar{'N', std::to_string(value)};
}

void MemVars::set(std::string_view name, MemVar var) {
    vars_[upper_name(name)] = std::move(var);
}

void MemVars::erase(std::string_view name) {
    vars_.erase(upper_name(name));
}

xbase::Result<bool> read_mem_file(const std::string& path, MemVars& vars, std::string_view prefix) {
    std::error_code ec;
    // No file is not an error: the answer is false and vars keeps what it had. The error_code
    // overload keeps a failed lookup from throwing, and that counts as no file as well.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return xbase::Status(xbase::ErrorKind::kAccessDenied,
                             path + ": cannot read the settings (" + std::strerror(errno) + ")");
    }
    std::string line;
    while (std::getline(in, line)) {
        // Lets files with CR LF line ends be read; a carriage return that belongs to a text value
        // is stored as "%0D" and is not touched.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find(' ');
        // In "SPR_CUR C USD" the first space is at 7, the type at 8 and the value starts at 10,
        // which is first + 3. A line without a name or a type letter is skipped.
        if (first == std::string::npos || first == 0 || first + 2 > line.size()) continue;
        // The type must be a single letter: "X CC" is skipped, while "X C" passes and gives an
        // empty value.
        if (first + 2 < line.size() && line[first + 2] != ' ') continue;
        const char type = line[first + 1];
        std::string value = first + 3 <= line.size() ? line.substr(first + 3) : std::string();
        const std::string name = line.substr(0, first);
        if (!starts_with_ignoring_case(name, prefix)) continue;
        switch (type) {
            case 'C':
                vars.set(name, MemVar{'C', unescape_text(value)});
                break;
            case 'N':
                // The number is kept as written, so "1.50" goes back to the file unchanged. A
                // malformed number or logical value is skipped, and the variable keeps any value
                // it had before.
                if (valid_number(value)) vars.set(name, MemVar{'N', value});
                break;
            case 'L':
                if (value == "T" || value == "F") vars.set(name, MemVar{'L', value});
                break;
            case 'P':
                vars.set(name, MemVar{'P', value});
                break;
            default:
                break;
        }
    }
    return true;
}

// Only type C is escaped; values of the other types go out as they are and must not contain line
// breaks.
std::string format_mem_vars(const MemVars& vars, std::string_view prefix) {
    std::ostringstream out;
    for (const auto& [name, var] : vars.all()) {
        if (!starts_with_ignoring_case(name, prefix)) continue;
        out << name << ' ' << var.type << ' '
            << (var.type == 'C' ? escape_text(var.value) : var.value) << '\n';
    }
    return out.str();
}

// The file is replaced as a whole, so it afterwards holds only the variables that match the
// prefix, not what else it held before.
xbase::Status write_mem_file(const std::string& path, const MemVars& vars,
                             std::string_view prefix) {
    // The new text goes into a file of its own beside the old one, reaches the disk, and then
    // takes the old one's name in one rename: a crash or a full disk midway leaves the old file
    // or the new one, never none (which would start the next run with blank passwords).
    const std::string text = format_mem_vars(vars, prefix);
    // Takes the error number as an argument because unlink may change errno. An empty temporary
    // means that there is no file to remove.
    auto failed = [&path](int err, const std::string& temporary) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return xbase::Status(xbase::ErrorKind::kAccessDenied,
                             path + ": cannot write the settings (" + std::strerror(err) + ")");
    };
    std::string target = path;
    std::error_code ec;
    // rename would replace the link itself, so the link is resolved first and the file it points
    // to gets the new content.
    if (std::filesystem::is_symlink(target, ec)) {
        target = std::filesystem::canonical(path, ec).string();
        if (ec) return failed(ec.value(), {});
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    int fd = -1;
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temporary = target + ".new" + std::to_string(::getpid()) + "-" + std::to_string(n);
        // O_EXCL makes sure the file is new and never one that another writer is using. A name
        // already taken moves on to the next number, up to 100 names; any other error except an
        // interruption gives up at once.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) return failed(errno, {});
    }
    if (fd < 0) return failed(EEXIST, {});
    // The settings file is shared by every user of the company: the new one keeps the old one's
    // permissions.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    // write may take only part of the text, so the loop goes on from the bytes already done and
    // repeats a call broken off by a signal.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return failed(err, temporary);
        }
        done += static_cast<size_t>(n);
    }
    // Both calls are always made, so the descriptor is released even when the sync fails; the sync
    // error is the one reported if both fail. The rename below must wait for this, or the new name
    // could point to content that never reached the disk.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) return failed(synced != 0 ? synced : closed, temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed(errno, temporary);
    // The rename itself is on disk once the folder is; a file system that cannot sync a folder
    // has the rename as safe as it makes it.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    // A bare file name has no parent folder, so the current one is synced. The new file is already
    // in place, which is why a failure here does not fail the write.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return xbase::Status::Ok();
}

}  // namespace app
