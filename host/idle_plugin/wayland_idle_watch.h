#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct wl_display;

// Seconds since the last input, from the compositor's own idle notifications:
// ext_idle_notifier_v1 where offered (KDE Plasma 5.27+, recent wlroots), else
// org_kde_kwin_idle (older wlroots such as Sway 1.7, older KWin). Wayland has
// no "how long idle" request, so one notification with a short timeout is
// asked for: when it fires, input stopped that timeout ago; when input
// resumes, idle is zero again.
//
// Lives on GTK's own Wayland connection and its default event queue, so its
// events are dispatched by GTK's main loop as they arrive and timestamped then.
class WaylandIdleWatch {
 public:
  // How long input must stop before the compositor tells us.
  static constexpr std::uint32_t kTimeoutMs = 2000;

  // Whether GTK speaks Wayland itself (and not through XWayland).
  static bool gtkRunsOnWayland();
  // Nothing when the compositor offers neither protocol or no seat.
  static std::unique_ptr<WaylandIdleWatch> bind(wl_display* display);
  // On GTK's connection when GTK runs natively on Wayland; nothing otherwise.
  static std::unique_ptr<WaylandIdleWatch> bindToGtk();

  ~WaylandIdleWatch();
  WaylandIdleWatch(const WaylandIdleWatch&) = delete;
  WaylandIdleWatch& operator=(const WaylandIdleWatch&) = delete;

  [[nodiscard]] double idleSeconds() const;
  // "ext_idle_notifier_v1" or "org_kde_kwin_idle".
  [[nodiscard]] const char* protocolName() const;

  struct Globals;

 private:
  explicit WaylandIdleWatch(std::unique_ptr<Globals> globals);
  void onIdled();
  void onResumed();

  std::unique_ptr<Globals> _globals;
  // When the notification fired, on the monotonic clock (microseconds).
  std::optional<std::int64_t> _idledAt;
};
