/*
 * Fills the currency and pricing structures from the run's settings, with a default for each
 * setting looked up, and formats optional amounts.
 */
#include "salary/screens/screen_settings.h"

#include <QPalette>

#include "app/run_state.h"
#include "util/text.h"

namespace salary_screens {

namespace {

// A value that is not text, or is blank after trimming, counts as unset: SPR_CUR holding only
// spaces gives USD.
std::string setting(const char* name, const char* fallback) {
    const app::MemVars& vars = app::run_state().vars;
    if (vars.is_text(name)) {
        const std::string value = util::trim(vars.text(name));
        if (!value.empty()) return value;
    }
    return fallback;
}

}  // namespace

salary::Currencies currencies() {
    salary::Currencies c;
    c.base = setting("SPR_CUR", "USD");
    c.national = setting("SPR_RUB", "RUB");
    return c;
}

salary::PricingSettings pricing() {
    // The program sets the calculation method 2 and the bonus type "BONU" at its start.
    salary::PricingSettings p;
    // Fixed here, not looked up like the bonus type.
    p.method = 2;
    p.bonus_type = setting("SPR_KODBON", "BONU");
    return p;
}

QString amount_text(const std::optional<xbase::Decimal>& amount) {
    return amount ? QString::fromStdString(amount->to_string(2)) : QString();
}

}  // namespace salary_screens
