/*
 * Brings the global shortcut in line with the stored switch at start-up, and with the given value
 * whenever apply is called.
 */
#include "app/features/settings/presentation/hotkey_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

void HotkeyController::onInit() {
  async::startWithoutWaiting(_applyFromSettings(), "applying the global shortcut");
}

async::Task<void> HotkeyController::_applyFromSettings() {
  const bool enabled = co_await _settings->globalHotkeyEnabled();
  co_await apply(enabled);
}

async::Task<void> HotkeyController::apply(bool enabled) {
  // Passes the service's own task on, so this method is no coroutine itself.
  return _service->setEnabled(enabled, _onPress);
}

}  // namespace vimo
