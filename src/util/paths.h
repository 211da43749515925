// Stored paths and the operating system's paths.
//
// Paths in settings and files keep the form of the Windows installations they are shared with:
// "\" as separator, a drive letter ("C:\VLMO\CLASS") or a UNC share ("\\SERVER\DATA\VLMO").
// On POSIX systems they map as follows:
//
//   stored form                 operating-system path
//   C:\VLMO\CLASS               <root of drive C>/VLMO/CLASS
//   \\SERVER\DATA\VLMO          <UNC root>/SERVER/DATA/VLMO
//   \srv\vlmo  (no drive)       /srv/vlmo     (an absolute path of this machine)
//   TMP\A1234567.DBF           TMP/A1234567.DBF (relative stays relative)
//
// The root of a drive letter is, in this order: the one set by set_drive_root(); the folder named
// by the environment variable TESSAVO_DRIVE_<LETTER> (TESSAVO_DRIVE_C); <data home>/tessavo/
// drives/<letter in lower case>, where <data home> is $XDG_DATA_HOME, else $HOME/.local/share,
// else /tmp. The UNC root likewise: set_unc_root(), $TESSAVO_UNC_ROOT, <data home>/tessavo/unc.
//
// Data folders come from Windows file servers, so the file the program asks for as
// "shipfile.dbf" may be stored as "SHIPFILE.DBF": resolve_path() and find_path_nocase() match
// every path component case-insensitively (ASCII and Cyrillic letters of UTF-8 names).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// The operating system's path of a stored path; no file-system access.
std::filesystem::path to_os_path(std::string_view stored);
// The stored form of an operating-system path: the inverse of to_os_path for paths under a
// drive root or the UNC root; any other path with "/" turned into "\".
std::string to_stored_path(const std::filesystem::path& os_path);

// The root folder of a drive letter (either case).
std::filesystem::path drive_root(char letter);
void set_drive_root(char letter, std::filesystem::path root);
std::filesystem::path unc_root();
void set_unc_root(std::filesystem::path root);
// Forgets every root set by the functions above.
void reset_path_roots();

// The existing file or folder whose path equals `os_path` ignoring the case of every component;
// `os_path` itself when it exists as written; nullopt when nothing matches. When several
// entries of one folder match, the one spelled as asked wins, else the first in byte order.
std::optional<std::filesystem::path> find_path_nocase(const std::filesystem::path& os_path);

// The operating system's path of a stored path with the components that exist matched
// case-insensitively; the components from the first missing one on stay as written, so the
// result also serves for a file or folder about to be made.
std::filesystem::path resolve_path(std::string_view stored);

// True when two file names are equal ignoring case (ASCII and Cyrillic letters of UTF-8).
bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace util
