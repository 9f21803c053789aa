/*
 * Turns a RemoteStatus into the text or JSON that a status query shows, and fetches one from the
 * running instance over the session bus. queryRunningStatus fills the struct from D-Bus
 * properties, statusLine renders it as one line, and statusJson puts that same line into an object
 * built by jsonObject. notRunningJson goes through jsonObject too, so both answers carry the same
 * members. The JSON is assembled by hand, which is why text from the status has to pass through
 * jsonString or jsonNameOrNull.
 */
#include "host/remote/status_report.h"

#include <gio/gio.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Hours do not wrap into days and may take more than two digits: 3723 gives "01:02:03", 360000
// gives "100:00:00".
std::string hms(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// A JSON string: names are the user's own and may hold quotes, backslashes
// or control characters; other UTF-8 passes as it is.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would be taken for control
    // characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string jsonNameOrNull(const std::string& name) {
  return name.empty() ? "null" : jsonString(name);
}

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

}  // namespace

std::string statusLine(const vimo::protocol::RemoteStatus& status) {
  if (status.status == "stopped") return "stopped";
  std::string line = status.status + " " + hms(status.activeSeconds);
  if (!status.project.empty()) line += " · " + status.project;
  if (!status.task.empty()) line += " / " + status.task;
  // What it is for, as typed: "Call with the designer #client".
  std::string words = status.note;
  // The space is left out before the first word, so an empty note with tags a and b gives "#a #b".
  for (const auto& tag : status.tags) words += (words.empty() ? "#" : " #") + tag;
  if (!words.empty()) line += " · " + words;
  return line;
}

namespace {

// Seconds since the epoch as ISO 8601 in UTC, "2027-01-02T09:30:00Z".
std::string isoUtc(std::int64_t seconds) {
  GDateTime* when = g_date_time_new_from_unix_utc(seconds);
  // GLib has no date for seconds outside its range; the bare word keeps the JSON valid, since the
  // caller inserts this result without adding quotes.
  if (when == nullptr) return "null";
  gchar* text = g_date_time_format(when, "%Y-%m-%dT%H:%M:%SZ");
  g_date_time_unref(when);
  std::string quoted = "\"" + std::string(text != nullptr ? text : "") + "\"";
  g_free(text);
  return quoted;
}

std::string jsonObject(const vimo::protocol::RemoteStatus& status, const std::string& text,
                       const std::string& cssClass) {
  std::string devices = "[";
  for (const auto& device : status.syncDevices) {
    // The opening bracket counts as one character, so a longer text means an element is already
    // there and needs a comma after it.
    if (devices.size() > 1) devices += ",";
    devices += jsonString(device);
  }
  devices += "]";
  std::string tags = "[";
  for (const auto& tag : status.tags) {
    if (tags.size() > 1) tags += ",";
    tags += jsonString(tag);
  }
  tags += "]";
  // Zero or less stands for no time at all and becomes null rather than a date in 1970.
  const auto lastReceived =
      status.lastReceivedSeconds > 0 ? isoUtc(status.lastReceivedSeconds) : std::string("null");
  return "{\"status\":" + jsonString(status.status) +
         ",\"active_seconds\":" + std::to_string(status.activeSeconds) +
         ",\"idle_seconds\":" + std::to_string(status.idleSeconds) +
         ",\"today_seconds\":" + std::to_string(status.todaySeconds) +
         ",\"project\":" + jsonNameOrNull(status.project) +
         ",\"task\":" + jsonNameOrNull(status.task) + ",\"note\":" + jsonNameOrNull(status.note) +
         ",\"tags\":" + tags + ",\"text\":" + jsonString(text) +
         ",\"class\":" + jsonString(cssClass) + ",\"devices\":" + devices +
         ",\"last_received\":" + lastReceived + "}";
}

}  // namespace

std::string statusJson(const vimo::protocol::RemoteStatus& status) {
  return jsonObject(status, statusLine(status), status.status);
}

// The class is passed separately because the status text holds a space and the class must be one
// word.
std::string notRunningJson() {
  vimo::protocol::RemoteStatus none;
  none.status = "not running";
  return jsonObject(none, "not running", "not-running");
}

std::optional<vimo::protocol::RemoteStatus> queryRunningStatus(const char* applicationId) {
  // Shared by the calls below: each failure leaves the function, so the error is still null when
  // the next call starts.
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return std::nullopt;  // no session bus: nothing can be running on it

  // Asked of the bus itself: a call to the name would start the program where
  // D-Bus activation is set up.
  VariantPtr owned(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", applicationId), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, &error));
  if (!owned) throw std::runtime_error(error->message);
  gboolean running = FALSE;
  // The "b" format writes a gboolean, which is an int; a C++ bool here would be overrun.
  g_variant_get(owned.get(), "(b)", &running);
  if (!running) return std::nullopt;

  // The object path is the id with slashes: "app.vimovimo.VimoVimo" becomes
  // "/app/vimovimo/VimoVimo". g_strdelimit edits the string in place and returns it, so there is
  // one allocation to free.
  g_autofree gchar* path = g_strdelimit(g_strconcat("/", applicationId, nullptr), ".", '/');
  // The instance may quit after the check above; without the no-auto-start flag this call could
  // then launch it again. Here that case fails and throws.
  VariantPtr reply(g_dbus_connection_call_sync(
      bus, applicationId, path, "org.freedesktop.DBus.Properties", "GetAll",
      g_variant_new("(s)", vimo::protocol::kStatusInterface), G_VARIANT_TYPE("(a{sv})"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error));
  if (!reply) throw std::runtime_error(error->message);
  // The reply is a tuple around the dictionary; the child comes with its own reference, hence its
  // own VariantPtr.
  VariantPtr properties(g_variant_get_child_value(reply.get(), 0));
  vimo::protocol::RemoteStatus status;
  const gchar* text = nullptr;
  // "&s" lends a pointer into the variant, so the text is copied while `properties` lives. A
  // property that is absent or of another type leaves the field at its default.
  if (g_variant_lookup(properties.get(), "Status", "&s", &text)) status.status = text;
  if (g_variant_lookup(properties.get(), "Project", "&s", &text)) status.project = text;
  if (g_variant_lookup(properties.get(), "Task", "&s", &text)) status.task = text;
  if (g_variant_lookup(properties.get(), "Note", "&s", &text)) status.note = text;
  GVariantIter* tags = nullptr;
  // "as" hands over a newly allocated iterator, which has to be freed here; the strings it yields
  // are still borrowed.
  if (g_variant_lookup(properties.get(), "Tags", "as", &tags)) {
    const gchar* tag = nullptr;
    while (g_variant_iter_next(tags, "&s", &tag)) status.tags.emplace_back(tag);
    g_variant_iter_free(tags);
  }
  // "x" writes 64 bits, so the variable must be a gint64.
  gint64 seconds = 0;
  if (g_variant_lookup(properties.get(), "ActiveSeconds", "x", &seconds))
    status.activeSeconds = seconds;
  if (g_variant_lookup(properties.get(), "IdleSeconds", "x", &seconds))
    status.idleSeconds = seconds;
  if (g_variant_lookup(properties.get(), "TodaySeconds", "x", &seconds))
    status.todaySeconds = seconds;
  if (g_variant_lookup(properties.get(), "LastReceived", "x", &seconds))
    status.lastReceivedSeconds = seconds;
  GVariantIter* devices = nullptr;
  if (g_variant_lookup(properties.get(), "SyncDevices", "as", &devices)) {
    const gchar* device = nullptr;
    while (g_variant_iter_next(devices, "&s", &device)) status.syncDevices.emplace_back(device);
    g_variant_iter_free(devices);
  }
  return status;
}
