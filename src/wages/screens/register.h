// The wages screens for the application object: "tabs", the Wages Of Crew screen.
#pragma once

namespace wages_screens {

void register_wages_screens();

}  // namespace wages_screens
