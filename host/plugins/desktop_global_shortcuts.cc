#include "host/plugins/desktop_global_shortcuts.h"

vimo::platform::GlobalHotkeys& DesktopGlobalShortcuts::chosen() const {
  if (_chosen != nullptr) return *_chosen;
  if (_portal.offered()) {
    _chosen = &_portal;
  } else {
    _keybinder = std::make_unique<KeybinderHotkeys>();
    _chosen = _keybinder.get();
  }
  return *_chosen;
}
