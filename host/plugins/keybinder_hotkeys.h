#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "protocol/platform/global_hotkeys.h"

// Global shortcuts through keybinder on X11. Elsewhere (Wayland) a program
// cannot grab keys for the whole desktop, so nothing is registered and
// nothing fails.
class KeybinderHotkeys final : public vimo::platform::GlobalHotkeys {
 public:
  KeybinderHotkeys();
  ~KeybinderHotkeys() override;

  void unregisterAll() override;
  void registerHotkey(const std::string& accelerator, std::function<void()> onPress) override;
  [[nodiscard]] bool available() const { return _available; }

 private:
  void initialiseOnce();

  bool _available = false;
  bool _initialised = false;
  std::map<std::string, std::unique_ptr<std::function<void()>>> _bound;
};
