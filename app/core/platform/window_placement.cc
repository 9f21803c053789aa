/*
 * Tries the monitors in order of preference and centres a window-sized rectangle on the first
 * choice that succeeds.
 */
#include "app/core/platform/window_placement.h"

namespace vimo {

std::optional<platform::Rect> centeredWindow(const std::vector<platform::Monitor>& monitors,
                                             std::optional<std::pair<int, int>> pointer, int width,
                                             int height) {
  const platform::Monitor* chosen = nullptr;
  if (pointer) {
    for (const auto& m : monitors) {
      if (m.workArea.contains(pointer->first, pointer->second)) {
        chosen = &m;
        break;
      }
    }
  }
  if (chosen == nullptr) {
    for (const auto& m : monitors) {
      if (m.primary) {
        chosen = &m;
        break;
      }
    }
  }
  if (chosen == nullptr && !monitors.empty()) chosen = &monitors.front();
  if (chosen == nullptr) return std::nullopt;
  const auto& area = chosen->workArea;
  // The area's origin is added because monitors share one coordinate space: x 1920, width 1920 and
  // a window 400 wide give 1920 + 760 = 2680.
  return platform::Rect{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2,
                        width, height};
}

}  // namespace vimo
