#pragma once

#include <cstdint>
#include <memory>

#include "host/plugins/keybinder_hotkeys.h"
#include "host/plugins/portal_global_shortcuts.h"

// The way this desktop offers a global shortcut: the desktop portal where it
// offers GlobalShortcuts (the user confirms the binding in the desktop's own
// dialog; the only way on Wayland), keybinder on X11 otherwise. Chosen once
// the portal has answered the first question, so a program that never wants
// a shortcut asks nothing, and nothing waits for the answer.
class DesktopGlobalShortcuts final : public vimo::platform::GlobalHotkeys {
 public:
  explicit DesktopGlobalShortcuts(GDBusConnection* sessionBus) : _portal(sessionBus) {}

  // Nothing is registered before the first choice, so there is nothing to
  // undo either: start-up (which clears first) asks the portal nothing. A
  // registration still waiting for the choice is dropped.
  void unregisterAll() override;
  // Registered once the way is chosen, unless unregistered before.
  void registerHotkey(const std::string& accelerator, const std::string& description,
                      std::function<void()> onPress) override;
  void askCanGrab(std::function<void(bool)> answer) override;
  [[nodiscard]] std::string desktopBinding() const override {
    return _chosen != nullptr ? _chosen->desktopBinding() : std::string();
  }
  // Only the portal's binding ever changes; listening chooses nothing yet.
  void setBindingListener(std::function<void()> listener) override {
    _portal.setBindingListener(std::move(listener));
  }

 private:
  // Calls `then` with the chosen way once the portal has answered.
  void _whenChosen(std::function<void(vimo::platform::GlobalHotkeys&)> then);

  PortalGlobalShortcuts _portal;
  std::unique_ptr<KeybinderHotkeys> _keybinder;
  vimo::platform::GlobalHotkeys* _chosen = nullptr;
  // Bumped by every unregistering: a registration waiting for the choice
  // from before it is dropped.
  std::uint64_t _registrations = 0;
};
