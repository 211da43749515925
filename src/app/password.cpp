/*
 * Brings typed text to one fixed-width form, hashes that form and checks later entries against
 * what a settings variable holds. Storing and matching both go through password_form, so a change
 * to the form would make the digests already stored stop matching. The variable's type letter
 * decides how its value is compared.
 */
#include "app/password.h"

#include <sodium.h>

#include "app/mem_vars.h"
#include "util/codepage.h"
#include "util/text.h"

namespace app {
namespace {

constexpr size_t kPasswordWidth = 10;

using util::blank;

// sodium_init returns 1 when the library was already initialised, so only a negative result is a
// failure; the static keeps the first answer for the whole run.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// Counts characters, not bytes, so Cyrillic letters of two bytes each still fill one place. For
// example, "abc" gives "ABC" and 7 blanks.
std::string password_form(std::string_view typed) {
    std::string out;
    size_t chars = 0;
    size_t pos = 0;
    while (pos < typed.size() && chars < kPasswordWidth) {
        std::optional<char32_t> ch = util::decode_utf8(typed, pos);
        if (!ch) continue;  // a stray byte: skipped
        util::append_utf8(out, util::unicode_to_upper(*ch));
        ++chars;
    }
    out.append(kPasswordWidth - chars, ' ');
    return out;
}

// Each call draws a new salt, so two digests of the same password differ and can be compared only
// through crypto_pwhash_str_verify.
std::string password_digest(std::string_view typed) {
    if (!sodium_ready()) return {};
    const std::string form = password_form(typed);
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, form.data(), form.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    return digest;
}

bool password_is_set(const MemVars& vars, std::string_view name) {
    std::optional<MemVar> var = vars.get(name);
    if (!var) return false;
    if (var->type == 'P') return !var->value.empty();
    return var->type == 'C' && !blank(var->value);
}

bool password_matches(const MemVars& vars, std::string_view name, std::string_view typed) {
    const std::string form = password_form(typed);
    if (!password_is_set(vars, name)) return blank(form);
    const MemVar var = *vars.get(name);
    if (var.type == 'C') return password_form(var.value) == form;
    if (!sodium_ready()) return false;
    return crypto_pwhash_str_verify(var.value.c_str(), form.data(), form.size()) == 0;
}

void set_password(MemVars& vars, std::string_view name, std::string_view typed) {
    if (blank(password_form(typed))) {
        vars.set_text(name, std::string(kPasswordWidth, ' '));
        return;
    }
    std::string digest = password_digest(typed);
    if (digest.empty()) return;  // keeps what was there rather than store it in clear
    vars.set(name, MemVar{'P', std::move(digest)});
}

void seal_passwords(MemVars& vars) {
    for (std::string_view name : kPasswordSettings) {
        std::optional<MemVar> var = vars.get(name);
        // A digest is passed over: hashing it again would leave a value that the password no
        // longer matches.
        if (!var || var->type != 'C') continue;
        set_password(vars, name, var->value);
    }
}

}  // namespace app
