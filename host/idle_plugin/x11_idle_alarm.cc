#include "host/idle_plugin/x11_idle_alarm.h"

#include <glib-unix.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::int64_t from_sync(xcb_sync_int64_t value) {
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.hi)) << 32U) | value.lo);
}

xcb_sync_int64_t to_sync(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return {static_cast<std::int32_t>(bits >> 32U), static_cast<std::uint32_t>(bits & 0xFFFFFFFFU)};
}

// The IDLETIME system counter, or 0 where the server has none. The list is
// read from its wire form: each entry is a counter, a resolution, a name's
// length and the name, padded to four bytes; the iterator libxcb generates
// pads from the wrong offset and misreads every entry after the first.
xcb_sync_counter_t idletime_counter(xcb_connection_t* connection) {
  xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
      connection, xcb_sync_list_system_counters(connection), nullptr);
  if (list == nullptr) return 0;
  const auto* at = reinterpret_cast<const std::uint8_t*>(list + 1);
  const auto* end = at + std::size_t{list->length} * 4;
  constexpr std::size_t kHeader = 14;  // counter, resolution, name length
  xcb_sync_counter_t found = 0;
  for (std::uint32_t i = 0; i < list->counters_len && at + kHeader <= end; ++i) {
    xcb_sync_counter_t counter = 0;
    std::uint16_t nameLength = 0;
    std::memcpy(&counter, at, sizeof counter);
    std::memcpy(&nameLength, at + 12, sizeof nameLength);
    if (at + kHeader + nameLength > end) break;
    const std::string_view name(reinterpret_cast<const char*>(at + kHeader), nameLength);
    if (name == "IDLETIME") found = counter;
    at += (kHeader + nameLength + 3) & ~std::size_t{3};
  }
  std::free(list);
  return found;
}

}  // namespace

std::unique_ptr<X11IdleAlarm> X11IdleAlarm::open() {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);  // xcb hands out an error object that must be freed too
    return nullptr;
  }
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_sync_id);
  xcb_sync_initialize_reply_t* version = nullptr;
  if (extension != nullptr && extension->present != 0) {
    version = xcb_sync_initialize_reply(
        connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
        nullptr);
  }
  const xcb_sync_counter_t counter = version != nullptr ? idletime_counter(connection) : 0;
  std::free(version);
  if (counter == 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<X11IdleAlarm> alarm(new X11IdleAlarm(connection, counter));
  alarm->_firstEvent = extension->first_event;
  if (!alarm->_start()) return nullptr;
  return alarm;
}

X11IdleAlarm::X11IdleAlarm(xcb_connection_t* connection, std::uint32_t counter)
    : _connection(connection), _counter(counter) {}

X11IdleAlarm::~X11IdleAlarm() {
  if (_watch != 0) g_source_remove(_watch);
  // The alarms go with the connection.
  xcb_disconnect(_connection);
}

bool X11IdleAlarm::_start() {
  xcb_sync_query_counter_reply_t* now = xcb_sync_query_counter_reply(
      _connection, xcb_sync_query_counter(_connection, _counter), nullptr);
  if (now == nullptr) return false;
  const std::int64_t idleMs = from_sync(now->counter_value);
  std::free(now);
  _idleAlarm = xcb_generate_id(_connection);
  _resetAlarm = xcb_generate_id(_connection);
  const xcb_sync_create_alarm_value_list_t inactive{
      _counter,           XCB_SYNC_VALUETYPE_ABSOLUTE,
      to_sync(INT64_MAX), XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON,
      to_sync(0),         1};
  const std::uint32_t all = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                            XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
  xcb_sync_create_alarm_aux(_connection, _idleAlarm, all, &inactive);
  xcb_sync_create_alarm_aux(_connection, _resetAlarm, all, &inactive);
  _learn(idleMs);
  _watch =
      g_unix_fd_add(xcb_get_file_descriptor(_connection),
                    static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), _onReadable, this);
  return xcb_connection_has_error(_connection) == 0;
}

void X11IdleAlarm::_arm(std::uint32_t alarm, bool rising, std::int64_t value) {
  xcb_sync_change_alarm_value_list_t values{};
  values.value = to_sync(value);
  values.testType =
      rising ? XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON : XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION;
  xcb_sync_change_alarm_aux(_connection, alarm, XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE, &values);
}

void X11IdleAlarm::_learn(std::int64_t idleMs) {
  _lastInputUs = g_get_monotonic_time() - idleMs * 1000;
  _idle = idleMs >= kStepMs;
  // From here, the counter only grows until the next input: the reset alarm
  // fires when it falls below what it is now; the idle alarm, while the
  // counter is under a step, when it reaches one.
  if (idleMs > 0) _arm(_resetAlarm, false, idleMs - 1);
  if (!_idle) _arm(_idleAlarm, true, kStepMs);
  xcb_flush(_connection);
}

void X11IdleAlarm::_readEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
    if ((event->response_type & 0x7FU) == _firstEvent + XCB_SYNC_ALARM_NOTIFY) {
      const auto* alarm = reinterpret_cast<xcb_sync_alarm_notify_event_t*>(event);
      if (alarm->state == XCB_SYNC_ALARMSTATE_DESTROYED) {
        // The counter went with the X server, which is shutting down.
        _ended = true;
      } else if (alarm->alarm == _idleAlarm || alarm->alarm == _resetAlarm) {
        _learn(std::max<std::int64_t>(0, from_sync(alarm->counter_value)));
      }
    }
    std::free(event);
  }
}

gboolean X11IdleAlarm::_onReadable(gint, GIOCondition, gpointer self) {
  auto& watch = *static_cast<X11IdleAlarm*>(self);
  watch._readEvents();
  if (!watch._ended && xcb_connection_has_error(watch._connection) == 0) return G_SOURCE_CONTINUE;
  watch._watch = 0;
  return G_SOURCE_REMOVE;
}

std::optional<double> X11IdleAlarm::idleSeconds() {
  _readEvents();
  if (_ended || xcb_connection_has_error(_connection) != 0) return std::nullopt;
  const double seconds = static_cast<double>(g_get_monotonic_time() - _lastInputUs) / 1e6;
  // Before the idle alarm, input may have come that no alarm tells: the
  // counter is below a step, whatever the time since the input we know of.
  const double below = static_cast<double>(kStepMs) / 1000.0 - 0.001;
  return _idle ? seconds : std::clamp(seconds, 0.0, below);
}
