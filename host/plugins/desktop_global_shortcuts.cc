/*
 * Runs registrations and grab questions on the backend kept in _chosen, at once when it is set,
 * otherwise from the portal's answer callback.
 */
#include "host/plugins/desktop_global_shortcuts.h"

void DesktopGlobalShortcuts::_whenChosen(std::function<void(vimo::platform::GlobalHotkeys&)> then) {
  if (_chosen != nullptr) {
    then(*_chosen);
    return;
  }
  // Held by the portal member, which drops it when this object goes.
  _portal.askOffered([this, then = std::move(then)](bool offered) {
    // Several calls may be waiting: the first answer picks, since making a second keybinder would
    // destroy the one already holding hotkeys.
    if (_chosen == nullptr) {
      if (offered) {
        _chosen = &_portal;
      } else {
        _keybinder = std::make_unique<KeybinderHotkeys>();
        _chosen = _keybinder.get();
      }
    }
    then(*_chosen);
  });
}

void DesktopGlobalShortcuts::unregisterAll() {
  ++_registrations;
  if (_chosen != nullptr) _chosen->unregisterAll();
}

void DesktopGlobalShortcuts::registerHotkey(const std::string& accelerator,
                                            const std::string& description,
                                            std::function<void()> onPress) {
  _whenChosen([this, registration = _registrations, accelerator, description,
               onPress = std::move(onPress)](vimo::platform::GlobalHotkeys& chosen) mutable {
    // Asked for at count 0, then cleared to 1 before the answer: 0 differs from 1, so the hotkey
    // is dropped.
    if (registration == _registrations) {
      chosen.registerHotkey(accelerator, description, std::move(onPress));
    }
  });
}

void DesktopGlobalShortcuts::askCanGrab(std::function<void(bool)> answer) {
  _whenChosen([answer = std::move(answer)](vimo::platform::GlobalHotkeys& chosen) {
    chosen.askCanGrab(answer);
  });
}
