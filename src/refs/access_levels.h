// The password levels guarding EDIT and ADD of each register (REFLIST: kod, the register id, and
// pass, the level 1-4; 3 when a register has no record).
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/status.h"

namespace refs {

inline constexpr int kNoPasswordLevel = 3;

// The level REFLIST holds for the register `id`; nullopt when it has none or cannot be read.
std::optional<int> register_level(const std::string& id);

// The level of the register `id`, its record added (with kNoPasswordLevel) when missing.
xbase::Result<int> register_level_kept(const std::string& id);

// Writes the level of the register `id` under its record's lock.
[[nodiscard]] xbase::Status set_register_level(const std::string& id, int level);

}  // namespace refs
