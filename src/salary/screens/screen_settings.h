// The settings the salary screens price and label with, through the kit's settings reader: the
// base and national currencies (SPR_cur, SPR_rub) and the bonus item type (SPR_KODBON) with the
// calculation method the program runs with.
#pragma once

#include "salary/generation.h"
#include "salary/header.h"

namespace salary_screens {

salary::Currencies currencies();
salary::PricingSettings pricing();

}  // namespace salary_screens
