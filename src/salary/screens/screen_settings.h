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
// Marks a box that holds back the OK button (text colour and a tool tip), or clears the mark.
void mark_box(QWidget* box, bool marked, const QString& why = {});
// An amount in 2 decimals; empty for none.
QString amount_text(const std::optional<xbase::Decimal>& amount);

}  // namespace salary_screens
