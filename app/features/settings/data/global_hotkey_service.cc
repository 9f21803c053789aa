#include "app/features/settings/data/global_hotkey_service.h"

namespace vimo {

GlobalHotkeyService::GlobalHotkeyService(std::shared_ptr<platform::GlobalHotkeys> platform,
                                         std::function<std::string()> describe)
    : _platform(std::move(platform)), _describe(std::move(describe)) {
  if (_platform) {
    _platform->setBindingListener([this] { _bindingValue.set(_platform->desktopBinding()); });
  }
}

GlobalHotkeyService::~GlobalHotkeyService() {
  if (_platform) _platform->setBindingListener({});
}

void GlobalHotkeyService::askAvailable() {
  if (_askedAvailable) return;
  _askedAvailable = true;
  if (!_platform) {
    _availableValue.set(false);
    return;
  }
  // The platform object may outlive this service (others hold it too): the
  // answer checks that the service is still there.
  _platform->askCanGrab([this, alive = std::weak_ptr<void>(_alive)](bool can) {
    if (!alive.expired()) _availableValue.set(can);
  });
}

void GlobalHotkeyService::_ensureInit() {
  if (_initialised) return;
  // Left uncaught on purpose: if this first clean-up fails, the flag stays
  // false and the next change tries it again.
  _platform->unregisterAll();
  _initialised = true;
}

async::Task<void> GlobalHotkeyService::setEnabled(bool enabled, std::function<void()> handler) {
  async::TaskCompletionSource<void> done;
  if (!_platform) {
    done.setValue();
    return done.task();
  }
  try {
    _ensureInit();
  } catch (...) {
    done.setException(std::current_exception());
    return done.task();
  }
  try {
    _platform->unregisterAll();
    if (enabled) {
      _platform->registerHotkey(kAccelerator, _describe ? _describe() : std::string(kDescription),
                                std::move(handler));
    }
  } catch (...) {
    // Another program holds the combination: the switch stays on, presses do nothing.
  }
  done.setValue();
  return done.task();
}

}  // namespace vimo
