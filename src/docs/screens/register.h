// The Service History screen for the application object: "history", reachable as oFormHistory.
#pragma once

namespace docs {

void register_docs_screens();

}  // namespace docs
