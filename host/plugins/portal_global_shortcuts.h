#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "protocol/platform/global_hotkeys.h"

// The shortcut in the form the portal asks for a preferred trigger
// ("<Alt><Shift>a" gives "ALT+SHIFT+a"); empty for what GTK cannot parse.
std::string portal_trigger_for(const std::string& accelerator);

// Global shortcuts through the desktop portal's GlobalShortcuts interface
// (KDE Plasma, and any desktop whose portal offers it): the program asks for
// a binding, the desktop asks the user in its own dialog, and presses come
// back as signals. Works on Wayland, where no program may grab keys itself.
//
// Everything is asynchronous: a request is answered by a Response signal on a
// request object whose path the caller can predict, so the signal is
// subscribed to before the call and never missed.
class PortalGlobalShortcuts final : public vimo::platform::GlobalHotkeys {
 public:
  // `bus` is the session bus; nothing is asked of it until a shortcut is
  // wanted or the settings ask whether one can work.
  explicit PortalGlobalShortcuts(GDBusConnection* bus);
  ~PortalGlobalShortcuts() override;
  PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
  PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;

  // Answers whether the portal offers the interface: asked once (the portal
  // may be started for the question, which can take seconds), then
  // remembered. Answers come from the main loop once the portal has replied.
  void askOffered(std::function<void(bool)> answer);

  void unregisterAll() override;
  void registerHotkey(const std::string& accelerator, const std::string& description,
                      std::function<void()> onPress) override;
  void askCanGrab(std::function<void(bool)> answer) override { askOffered(std::move(answer)); }
  [[nodiscard]] std::string desktopBinding() const override;
  void setBindingListener(std::function<void()> listener) override;

  struct State;

 private:
  std::shared_ptr<State> _state;
};
