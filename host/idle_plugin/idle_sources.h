#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct xcb_connection_t;

enum class IdleSource { mutter, x11 };

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Wayland sessions ask GNOME's idle monitor; everything else asks X11. Read at
// every query, so a changed environment takes effect at once.
IdleSource choose_idle_source(const EnvironmentLookup& environment);
IdleSource choose_idle_source_from_process_environment();

// Both answer seconds, and 0.0 whenever the idle time cannot be determined.
double vimo_vimo_mutter_idle_seconds();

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
