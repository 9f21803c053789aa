#pragma once

#include <functional>
#include <memory>

#include "app/core/async/task.h"
#include "protocol/platform/global_hotkeys.h"

namespace vimo {

// The start/stop shortcut Alt+Shift+A. At most one registration exists: every
// change unregisters everything first.
class GlobalHotkeyService {
 public:
  static constexpr const char* kAccelerator = "<Alt><Shift>a";

  // `platform` may be absent (no way to grab keys): then nothing happens.
  explicit GlobalHotkeyService(std::shared_ptr<platform::GlobalHotkeys> platform)
      : _platform(std::move(platform)) {}

  async::Task<void> setEnabled(bool enabled, std::function<void()> handler);
  [[nodiscard]] bool initialised() const { return _initialised; }
  // Whether the shortcut can work in this session.
  [[nodiscard]] bool available() const { return _platform && _platform->canGrab(); }

 private:
  void _ensureInit();

  std::shared_ptr<platform::GlobalHotkeys> _platform;
  bool _initialised = false;
};

}  // namespace vimo
