#include "host/plugins/desktop_global_shortcuts.h"

vimo::platform::GlobalHotkeys& DesktopGlobalShortcuts::chosen() const {
  if (_portal.offered()) return _portal;
  if (!_keybinder) _keybinder = std::make_unique<KeybinderHotkeys>();
  return *_keybinder;
}
