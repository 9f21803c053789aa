#pragma once

#include <functional>
#include <memory>

#include "app/core/state/lifecycle.h"
#include "app/features/settings/data/global_hotkey_service.h"
#include "app/features/settings/domain/settings_repository.h"

namespace vimo {

// Applies the shortcut setting at start-up and on every change of the switch.
class HotkeyController : public Lifecycle {
 public:
  // `onPress` toggles tracking.
  HotkeyController(std::shared_ptr<SettingsRepository> settings,
                   std::shared_ptr<GlobalHotkeyService> service, std::function<void()> onPress)
      : _settings(std::move(settings)),
        _service(std::move(service)),
        _onPress(std::move(onPress)) {}

  async::Task<void> apply(bool enabled);
  void onInit() override;

 private:
  async::Task<void> _applyFromSettings();

  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<GlobalHotkeyService> _service;
  std::function<void()> _onPress;
};

}  // namespace vimo
