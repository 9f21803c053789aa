#pragma once

#include <glib.h>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

// The X server's idle time, told by the SYNC extension's IDLETIME counter
// through alarms rather than asked every second: a question costs no round
// trip, and the X server wakes this process only when input stops for a
// second or starts again after that, never while nothing happens.
//
// Two alarms: one fires when the counter reaches a second past the last
// input we know of (then the idle time is exact from there on), the other
// when it drops below the last value we learnt (input came). Input in the
// first second after input is not told: there the answer may be high by less
// than a second, never past one second.
class X11IdleAlarm {
 public:
  // Nothing when there is no X server or it has no IDLETIME counter.
  static std::unique_ptr<X11IdleAlarm> open();
  ~X11IdleAlarm();
  X11IdleAlarm(const X11IdleAlarm&) = delete;
  X11IdleAlarm& operator=(const X11IdleAlarm&) = delete;

  // Seconds since the last input; nothing once the connection has failed
  // (the X server went away), so the caller can open another.
  [[nodiscard]] std::optional<double> idleSeconds();

  static constexpr std::int64_t kStepMs = 1000;

 private:
  X11IdleAlarm(xcb_connection_t* connection, std::uint32_t counter);
  bool _start();
  void _readEvents();
  // Input was last seen `idleMs` ago: from there, the idle alarm fires one
  // step after that input, the reset alarm on the next input.
  void _learn(std::int64_t idleMs);
  void _arm(std::uint32_t alarm, bool rising, std::int64_t value);
  static gboolean _onReadable(gint fd, GIOCondition condition, gpointer self);

  xcb_connection_t* _connection;
  std::uint32_t _counter;
  std::uint32_t _idleAlarm = 0;
  std::uint32_t _resetAlarm = 0;
  std::uint8_t _firstEvent = 0;
  guint _watch = 0;
  // The last input we know of, on the monotonic clock (microseconds).
  gint64 _lastInputUs = 0;
  // Whether the idle alarm has fired since that input: the idle time is exact.
  bool _idle = false;
  // The X server said it is going: the connection is as good as failed.
  bool _ended = false;
};
