#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/state/observable.h"
#include "protocol/platform/global_hotkeys.h"

namespace vimo {

// The start/stop shortcut Alt+Shift+A. At most one registration exists: every
// change unregisters everything first.
class GlobalHotkeyService {
 public:
  static constexpr const char* kAccelerator = "<Alt><Shift>a";
  // What it does, when no interface language is at hand.
  static constexpr const char* kDescription = "Start or stop tracking";

  // `platform` may be absent (no way to grab keys): then nothing happens.
  // `describe` gives what the shortcut does in the interface language of the
  // moment, for desktops that show it when they ask the user to confirm.
  explicit GlobalHotkeyService(std::shared_ptr<platform::GlobalHotkeys> platform,
                               std::function<std::string()> describe = {});
  ~GlobalHotkeyService();
  GlobalHotkeyService(const GlobalHotkeyService&) = delete;
  GlobalHotkeyService& operator=(const GlobalHotkeyService&) = delete;

  async::Task<void> setEnabled(bool enabled, std::function<void()> handler);
  [[nodiscard]] bool initialised() const { return _initialised; }
  // Whether the shortcut can work in this session: absent until the desktop
  // has answered, which `askAvailable` asks once (never blocking).
  [[nodiscard]] const Observable<std::optional<bool>>& available() const { return _availableValue; }
  void askAvailable();
  // The binding as the desktop named it; empty when it named none.
  [[nodiscard]] const Observable<std::string>& desktopBinding() const { return _bindingValue; }

 private:
  void _ensureInit();

  std::shared_ptr<platform::GlobalHotkeys> _platform;
  std::function<std::string()> _describe;
  Observable<std::string> _bindingValue;
  Observable<std::optional<bool>> _availableValue;
  bool _askedAvailable = false;
  // Gone with this service: an answer that comes later is dropped.
  std::shared_ptr<void> _alive = std::make_shared<int>(0);
  bool _initialised = false;
};

}  // namespace vimo
