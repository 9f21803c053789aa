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
  // `accelerator` in GTK form ("<Alt><Shift>a"); `description` says what it
  // does, in the interface language, where the desktop shows it (the
  // desktop's own dialog that asks the user to confirm the binding); `onPress`
  // runs on key-down. Throws when the combination cannot be had (another
  // program holds it).
  virtual void registerHotkey(const std::string& accelerator, const std::string& description,
                              std::function<void()> onPress) = 0;
  // Answers whether a shortcut can work in this session at all; where it
  // cannot, the settings say so instead of offering a switch that does
  // nothing. The answer may come before this returns, or later from the main
  // loop (a desktop service asked over D-Bus): never by blocking it. An answer
  // still due when this object goes is never given.
  virtual void askCanGrab(std::function<void(bool)> answer) = 0;
  // The binding as the desktop names it ("Alt+Shift+A") once the desktop has
  // confirmed one; empty while it has not, or where the program chooses it.
  [[nodiscard]] virtual std::string desktopBinding() const { return {}; }
  // Called whenever `desktopBinding` changes (the user confirmed or changed
  // the binding in the desktop's settings); empty to stop.
  virtual void setBindingListener(std::function<void()> listener) { (void)listener; }
};

}  // namespace vimo::platform
