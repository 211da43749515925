// The salary lists screens for the application object: "crew", the Salary Lists screen.
#pragma once

namespace salary_screens {

void register_salary_screens();

}  // namespace salary_screens
