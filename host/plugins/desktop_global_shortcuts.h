#pragma once

#include <memory>

#include "host/plugins/keybinder_hotkeys.h"
#include "host/plugins/portal_global_shortcuts.h"

// The way this desktop offers a global shortcut: the desktop portal where it
// offers GlobalShortcuts (the user confirms the binding in the desktop's own
// dialog; the only way on Wayland), keybinder on X11 otherwise. Chosen at the
// first question, so a program that never wants a shortcut asks nothing.
class DesktopGlobalShortcuts final : public vimo::platform::GlobalHotkeys {
 public:
  explicit DesktopGlobalShortcuts(GDBusConnection* sessionBus) : _portal(sessionBus) {}

  // Nothing is registered before the first choice, so there is nothing to
  // undo either: start-up (which clears first) asks the portal nothing.
  void unregisterAll() override {
    if (_chosen != nullptr) _chosen->unregisterAll();
  }
  void registerHotkey(const std::string& accelerator, const std::string& description,
                      std::function<void()> onPress) override {
    chosen().registerHotkey(accelerator, description, std::move(onPress));
  }
  [[nodiscard]] bool canGrab() const override { return chosen().canGrab(); }
  [[nodiscard]] std::string desktopBinding() const override { return chosen().desktopBinding(); }
  // Only the portal's binding ever changes; listening chooses nothing yet.
  void setBindingListener(std::function<void()> listener) override {
    _portal.setBindingListener(std::move(listener));
  }

 private:
  [[nodiscard]] vimo::platform::GlobalHotkeys& chosen() const;

  mutable PortalGlobalShortcuts _portal;
  mutable std::unique_ptr<KeybinderHotkeys> _keybinder;
  mutable vimo::platform::GlobalHotkeys* _chosen = nullptr;
};
