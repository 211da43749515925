#include "salary/screens/screen_settings.h"

#include "app/shared/questions.h"

namespace salary_screens {

salary::Currencies currencies() {
    return {app::setting("SPR_CUR", "USD"), app::setting("SPR_RUB", "RUB")};
}

salary::PricingSettings pricing() {
    // The program sets the calculation method 2 at its start.
    return {2, app::setting("SPR_KODBON", "BONU")};
}

}  // namespace salary_screens
