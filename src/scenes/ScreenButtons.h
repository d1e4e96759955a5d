#pragma once

#include <string_view>

namespace tf {

/// Taps the first on-screen button (active, enabled) whose click is bound to the operation,
/// as a player's finger would. Returns whether one was found.
bool TapVisibleButton(std::string_view operation);

}  // namespace tf
