// The vessel's crew screen "screw" for the application object.
#pragma once

namespace crew_screens {

void register_crew_screens();

}  // namespace crew_screens
