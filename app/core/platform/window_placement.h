#pragma once

#include <optional>
#include <vector>

#include "protocol/platform/window_manager.h"

namespace vimo {

// Where a window of the given size goes: centred on the work area of the
// monitor under the pointer, or of the primary monitor when the pointer is on
// none (or unknown); nullopt without monitors.
std::optional<platform::Rect> centeredWindow(const std::vector<platform::Monitor>& monitors,
                                             std::optional<std::pair<int, int>> pointer, int width,
                                             int height);

}  // namespace vimo
