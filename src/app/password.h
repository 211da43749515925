// Access passwords. A password is always handled in its 10-character upper-case form (the typed
// text upper-cased and padded with blanks), and the settings file keeps only its Argon2id digest
// (libsodium crypto_pwhash_str: salted, slow, self-describing).
//
// In the settings a password variable is either a digest (type P), or a text (type C) that is
// blank (no password) or, in an older file, the password in clear; such a clear password still
// matches and becomes a digest at the next save (seal_passwords).
#pragma once

#include <string>
#include <string_view>

namespace app {

class MemVars;

// The names of the three access password settings: A, F, E.
inline constexpr std::string_view kPasswordSettings[] = {"SPR_PASSW", "SPR_ANALIS", "SPR_PASSWE"};

// The typed text upper-cased (Latin and Cyrillic) and padded with blanks to 10 characters; a
// longer text is cut to 10 characters.
std::string password_form(std::string_view typed);

// The Argon2id digest of the 10-character form of `typed`; empty when hashing fails (out of
// memory), which callers treat as "not stored".
std::string password_digest(std::string_view typed);

// Whether the password variable `name` holds a password (a digest, or a non-blank text).
bool password_is_set(const MemVars& vars, std::string_view name);
// Whether `typed` matches the password variable `name`. No password set: only a blank entry
// matches.
bool password_matches(const MemVars& vars, std::string_view name, std::string_view typed);
// Sets the variable to the digest of `typed`, or to 10 blanks (no password) when it is blank.
void set_password(MemVars& vars, std::string_view name, std::string_view typed);
// Turns every password held in clear into its digest, before the settings are written.
void seal_passwords(MemVars& vars);

}  // namespace app
