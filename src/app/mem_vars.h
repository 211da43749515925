// Named variables of the settings file and of the per-user settings file, and the text format
// both are stored in.
//
// The format: UTF-8 text, one variable per line, its name, one blank, its type letter, one blank,
// its value to the end of the line (a text keeps its trailing blanks). Lines that do not have this
// form are ignored; reading sets only the variables a file holds.
//
//   SPR_SOFT C C:\VLMO
//   SPR_P_ADM N 3
//   SPR_PASSW P $argon2id$v=19$m=65536,t=2,p=1$...
//
//   type  meaning
//   C     text; "%" CR and LF inside it are written as %25 %0D %0A
//   N     number, in decimal digits with an optional sign and decimal point
//   L     logical, T or F
//   P     a password held only as its one-way digest (app/password.h)
//
// Names are matched ignoring case and stored in upper case.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/status.h"

namespace app {

struct MemVar {
    char type = 'C';
    std::string value;  // the text, the number's digits, "T"/"F", or the digest
};

class MemVars {
  public:
    bool has(std::string_view name) const;
    std::optional<MemVar> get(std::string_view name) const;
    bool is_text(std::string_view name) const;    // exists with type C
    bool is_number(std::string_view name) const;  // exists with type N

    // The text of a C variable; empty for a missing one or one of another type.
    std::string text(std::string_view name) const;
    // The value of an N variable; `fallback` for a missing one or one of another type.
    long long number(std::string_view name, long long fallback = 0) const;

    void set_text(std::string_view name, std::string value);
    void set_number(std::string_view name, long long value);
    void set(std::string_view name, MemVar var);
    void erase(std::string_view name);
    void clear() { vars_.clear(); }

    const std::map<std::string, MemVar>& all() const { return vars_; }

  private:
    std::map<std::string, MemVar> vars_;
};

std::string upper_name(std::string_view name);

// Reads the variables the file holds into `vars` (the others are kept); with a `prefix`, only
// those whose names begin with it (ignoring case). A missing file is not an error: the result
// says whether the file existed. `path` is an operating-system path.
xbase::Result<bool> read_mem_file(const std::string& path, MemVars& vars,
                                  std::string_view prefix = {});
// The file's text of every variable whose name begins with `prefix` (ignoring case).
std::string format_mem_vars(const MemVars& vars, std::string_view prefix);
// Writes the file anew with every variable whose name begins with `prefix`: into a new file beside
// it, synced, then renamed over it, so that a failure or a crash midway keeps the old file whole.
xbase::Status write_mem_file(const std::string& path, const MemVars& vars, std::string_view prefix);

}  // namespace app
