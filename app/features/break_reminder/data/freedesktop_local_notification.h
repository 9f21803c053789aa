#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/platform/local_notification.h"

namespace vimo {

// Desktop notifications through org.freedesktop.Notifications on the session
// bus. Every notification uses the one slot of id 0: the server's id of the
// last one is remembered (also in a small file under $XDG_RUNTIME_DIR, so it
// survives a restart within the login session) and replaced by the next one,
// until the server reports it closed.
class FreedesktopLocalNotification final : public LocalNotification {
 public:
  // `rememberedIdFile` may be empty: the id is then kept in memory only.
  FreedesktopLocalNotification(std::string applicationName, std::filesystem::path rememberedIdFile);
  ~FreedesktopLocalNotification() override;

  // The file this process uses by default: $XDG_RUNTIME_DIR/vimo-vimo/notification-id.
  static std::filesystem::path defaultRememberedIdFile();

  // Completes when the server has accepted the notification; fails on D-Bus errors.
  async::Task<void> showNotification(std::string title, std::string body) override;
  // Answered through the server's ActionInvoked signal.
  async::Task<void> showQuestion(std::string title, std::string body, std::vector<Choice> choices,
                                 std::function<void(const std::string&)> chosen) override;

  // GNOME's "banners off" (its settings; no bus call), else the server's
  // `Inhibited` property where it has one (KDE's). A server that is not
  // running is not started for the question.
  async::Task<bool> doNotDisturb() override;

  [[nodiscard]] std::uint32_t rememberedId() const;

  // Shared with the D-Bus callbacks, which may outlive this object.
  struct State;

 private:
  void initialize();
  async::Task<void> notify(std::string title, std::string body, std::vector<Choice> choices,
                           std::function<void(const std::string&)> chosen);

  std::shared_ptr<State> _state;
  bool _initialized = false;
};

}  // namespace vimo
