#pragma once

#include <functional>
#include <string>

namespace vimo::platform {

// System-wide keyboard shortcuts of this process.
class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;
  // Removes every shortcut this process registered; may throw.
  virtual void unregisterAll() = 0;
  // `accelerator` in GTK form ("<Alt><Shift>a"); `onPress` runs on key-down.
  // Throws when the combination cannot be had (another program holds it).
  virtual void registerHotkey(const std::string& accelerator, std::function<void()> onPress) = 0;
  // Whether a shortcut can work in this session at all; where it cannot, the
  // settings say so instead of offering a switch that does nothing.
  [[nodiscard]] virtual bool canGrab() const = 0;
};

}  // namespace vimo::platform
