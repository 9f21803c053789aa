#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

// Where the seconds since the last input come from.
enum class IdleSource {
  mutter,                  // GNOME's idle monitor (D-Bus)
  waylandIdleProtocol,     // the compositor's idle notifications (KDE Plasma, wlroots)
  freedesktopScreenSaver,  // org.freedesktop.ScreenSaver.GetSessionIdleTime (KDE Plasma, others)
  x11,                     // the X server's screen saver extension
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The sources worth asking in this session, best first. A Wayland session
// asks GNOME's monitor, then the compositor's idle protocol when GTK itself
// speaks Wayland (`gtkOnWayland`; under XWayland it cannot), then the
// freedesktop service; an X11 session asks the X server.
std::vector<IdleSource> idle_sources_for(const EnvironmentLookup& environment, bool gtkOnWayland);
std::vector<IdleSource> idle_sources_for_this_process(bool gtkOnWayland);

// Asks its sources in order and keeps to the first one that answers; when
// that one stops answering, the next is tried, and after the last the list
// starts over (a service may come up later). Each source is tried once per
// query at most.
//
// A source may answer later (a D-Bus service, which may take up to its
// timeout or never answer): nothing waits for it on the caller's thread.
// While one walk of the chain waits, later questions wait for the same
// answer instead of asking again, so a service that hangs costs one call in
// flight, never a queue of them.
class IdleSourceChain {
 public:
  // What a source says, now or later: seconds, or nothing when it does not answer.
  using Answer = std::function<void(std::optional<double>)>;
  using Query = std::function<void(IdleSource, Answer)>;
  IdleSourceChain(std::vector<IdleSource> sources, Query query,
                  std::function<void(IdleSource)> onChosen = {});
  ~IdleSourceChain();
  IdleSourceChain(const IdleSourceChain&) = delete;
  IdleSourceChain& operator=(const IdleSourceChain&) = delete;

  // Hands the seconds to `done`; 0.0 when no source answers.
  void idleSeconds(std::function<void(double)> done);
  [[nodiscard]] std::optional<IdleSource> current() const;

 private:
  void ask(std::size_t tried);
  void finish(double seconds);

  std::vector<IdleSource> _sources;
  Query _query;
  std::function<void(IdleSource)> _onChosen;
  std::size_t _current = 0;
  bool _answered = false;
  std::vector<std::function<void(double)>> _waiting;
  // Answers that arrive after the chain is gone are dropped.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// How a source is named in diagnostics and docs.
const char* idle_source_name(IdleSource source);

// Seconds, or nothing when the service is not there, refuses or does not
// answer within a second; asked without waiting, answered on the main loop.
void vimo_vimo_mutter_idle_seconds(IdleSourceChain::Answer answer);
void vimo_vimo_freedesktop_idle_seconds(IdleSourceChain::Answer answer);

// The X11 screen saver's idle time over one connection, opened at the first
// query and opened again after an error (the X server went away or
// restarted): a connection per query cost three round trips and two dozen
// system calls every second for the same answer.
class X11IdleQuery {
 public:
  X11IdleQuery() = default;
  ~X11IdleQuery();
  X11IdleQuery(const X11IdleQuery&) = delete;
  X11IdleQuery& operator=(const X11IdleQuery&) = delete;

  double idleSeconds();

 private:
  bool open();
  void close();

  xcb_connection_t* _connection = nullptr;
  std::uint32_t _root = 0;
  bool _hasExtension = false;
};
