// The Analysis screen for the application object: "analys" (menu Tools, Analysis), opened after
// the password of the module ANALYSIS (level SPR_p_an).
#pragma once

namespace analysis {

void register_analysis_screens();

}  // namespace analysis
