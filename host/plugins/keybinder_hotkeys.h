#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "protocol/platform/global_hotkeys.h"

// Global shortcuts through keybinder on an X11 session. Elsewhere (Wayland,
// where a grab through XWayland would only see keys typed into other X11
// programs) nothing is registered, nothing fails, and `canGrab` says so.
class KeybinderHotkeys final : public vimo::platform::GlobalHotkeys {
 public:
  KeybinderHotkeys();
  ~KeybinderHotkeys() override;

  void unregisterAll() override;
  void registerHotkey(const std::string& accelerator, const std::string& description,
                      std::function<void()> onPress) override;
  [[nodiscard]] bool canGrab() const { return _available; }
  void askCanGrab(std::function<void(bool)> answer) override { answer(_available); }

 private:
  void initialiseOnce();

  bool _available = false;
  bool _initialised = false;
  std::map<std::string, std::unique_ptr<std::function<void()>>> _bound;
};
