// The settings the salary screens price and label with, read from the run's settings: the base
// and national currencies (SPR_cur, SPR_rub), the calculation method and the bonus item type.
#pragma once

#include <QString>
#include <QWidget>

#include "salary/generation.h"
#include "salary/header.h"

namespace salary_screens {

salary::Currencies currencies();
salary::PricingSettings pricing();
// An amount in 2 decimals; empty for none.
QString amount_text(const std::optional<xbase::Decimal>& amount);

}  // namespace salary_screens
