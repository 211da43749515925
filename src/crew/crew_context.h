// What the crew logic reads from the running program: the current vessel and its latest charter
// period (the application object's mVessel, mKod_f, mWageCur), the two currencies and the personal
// bonus item type of the settings, and the code page of the tables. The screens fill one from the
// application object; tidvarn-admin and the tests fill their own.
#pragma once

#include <string>

#include "records/language.h"
#include "util/codepage.h"

namespace crew {

struct CrewContext {
    std::string mVessel;  // vessel name bytes, the vessel's key (padded to 20 where a key needs it)
    std::string mKod_f;   // the vessel's latest charter period (code bytes); empty for none
    std::string mWageCur;             // that period's wage currency; empty when there is none
    std::string SPR_cur = "USD";      // base currency
    std::string SPR_rub = "RUB";      // national currency
    std::string SPR_kodbon = "BONU";  // the personal bonus salary item type
    const util::CodePage* code_page = &util::windows1251();
};

// The currency the second wage column adds up: the period's wage currency, SPR_rub while the
// vessel has no period. The crew screen's and the wage list's column, the wage panel and the
// bonus box are captioned with it.
std::string wage_currency(const CrewContext& context);

}  // namespace crew
