/*
 * Publishes the tracker's status as D-Bus properties and passes requests to whoever carries them
 * out. Requests come in through submit() and go to the handler, or wait in a queue until
 * setHandler() provides one. Status goes the other way: getProperty() asks the source at each
 * read, while statusChanged() compares it with what was last announced and signals the
 * differences. Export, handler and source are set independently, so each path copes with the
 * others not being there yet.
 */
#include "host/remote/dbus_remote_control.h"

#include "host/remote/tracking_introspection.h"

DbusRemoteControl::~DbusRemoteControl() {
  // The registration holds a plain pointer to this object, so it is taken back before anything
  // else is torn down.
  unexport();
  // Whoever still waits hears that nothing will come.
  auto waiting = std::move(_waiting);
  for (auto& [request, reply] : waiting) reply("Vimo-vimo ended before it could do that.");
}

// Exporting again replaces the export before it. False comes with `error` filled in, and the
// object then has no registration.
bool DbusRemoteControl::exportOn(GDBusConnection* connection, const char* path, GError** error) {
  unexport();
  _description = g_dbus_node_info_new_for_xml(kTrackingIntrospection, error);
  if (_description == nullptr) return false;
  // Borrowed from _description, so it is not released on its own.
  GDBusInterfaceInfo* info =
      g_dbus_node_info_lookup_interface(_description, vimo::protocol::kStatusInterface);
  if (info == nullptr) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                        "the status interface is not described");
    unexport();
    return false;
  }
  // With no method and no set function, the interface is there to be read only.
  static const GDBusInterfaceVTable vtable = {
      nullptr, &DbusRemoteControl::getProperty, nullptr, {}};
  _registration =
      g_dbus_connection_register_object(connection, path, info, &vtable, this, nullptr, error);
  if (_registration == 0) return false;
  // A reference of its own, because unexport() and the change signal need the connection after the
  // caller has let go of it.
  _connection = G_DBUS_CONNECTION(g_object_ref(connection));
  _path = path;
  return true;
}

// May be called at any time and more than once: each field is reset as it is released, and a
// half-done export has only its description to free. The object is unregistered first, while the
// connection is still held.
void DbusRemoteControl::unexport() {
  if (_registration != 0) g_dbus_connection_unregister_object(_connection, _registration);
  _registration = 0;
  g_clear_object(&_connection);
  g_clear_pointer(&_description, g_dbus_node_info_unref);
}

// Each request keeps its reply beside it, so one that waits is answered by the later handler or,
// failing that, by the destructor.
void DbusRemoteControl::submit(vimo::protocol::RemoteRequest request, Reply reply) {
  if (_handler) {
    _handler(request, std::move(reply));
  } else {
    _waiting.emplace_back(std::move(request), std::move(reply));
  }
}

void DbusRemoteControl::setHandler(Handler handler) {
  _handler = std::move(handler);
  // The handler is tested again on each round, since running it may clear it; the rest then keeps
  // waiting. Each request leaves the queue before its call, so a nested call does not find it a
  // second time.
  while (_handler && !_waiting.empty()) {
    auto [request, reply] = std::move(_waiting.front());
    _waiting.pop_front();
    _handler(request, std::move(reply));
  }
}

namespace {

// The type is given up front, so an empty list still makes a valid empty array.
GVariant* tagsVariant(const std::vector<std::string>& tags) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const auto& tag : tags) g_variant_builder_add(&builder, "s", tag.c_str());
  return g_variant_builder_end(&builder);
}

}  // namespace

void DbusRemoteControl::setStatusSource(std::function<vimo::protocol::RemoteStatus()> source) {
  _source = std::move(source);
}

// The counters of seconds are left out of the comparison, so a running clock sends no signals;
// readers ask for those when they need them. If only the project went from "A" to "B", the signal
// carries Project alone.
void DbusRemoteControl::statusChanged() {
  if (!_source) return;
  const auto now = _source();
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  bool any = false;
  for (auto [name, before, after] : {std::tuple{"Status", &_announced.status, &now.status},
                                     std::tuple{"Project", &_announced.project, &now.project},
                                     std::tuple{"Task", &_announced.task, &now.task},
                                     std::tuple{"Note", &_announced.note, &now.note}}) {
    if (*before == *after) continue;
    g_variant_builder_add(&changed, "{sv}", name, g_variant_new_string(after->c_str()));
    any = true;
  }
  if (_announced.tags != now.tags) {
    g_variant_builder_add(&changed, "{sv}", "Tags", tagsVariant(now.tags));
    any = true;
  }
  // Stored even when no signal goes out, so the next call compares with this status.
  _announced = now;
  if (!any || _connection == nullptr) {
    // A builder that is not turned into a variant has to be cleared, or what it holds leaks.
    g_variant_builder_clear(&changed);
    return;
  }
  // Without a destination the signal goes to everyone who listens. The format takes the builder
  // and ends it, and the null stands for an empty list of invalidated properties, since the new
  // values are sent along.
  g_dbus_connection_emit_signal(
      _connection, nullptr, _path.c_str(), "org.freedesktop.DBus.Properties", "PropertiesChanged",
      g_variant_new("(sa{sv}as)", vimo::protocol::kStatusInterface, &changed, nullptr), nullptr);
}

GVariant* DbusRemoteControl::getProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                         const gchar* propertyName, GError** error, gpointer data) {
  auto* self = static_cast<DbusRemoteControl*>(data);
  // The object can be exported before the tracker is ready; a reader gets an error then instead of
  // an empty status.
  if (!self->_source) {
    g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "Vimo-vimo is still starting");
    return nullptr;
  }
  const auto status = self->_source();
  const std::string name = propertyName;
  if (name == "Status") return g_variant_new_string(status.status.c_str());
  if (name == "Project") return g_variant_new_string(status.project.c_str());
  if (name == "Task") return g_variant_new_string(status.task.c_str());
  if (name == "Note") return g_variant_new_string(status.note.c_str());
  if (name == "Tags") return tagsVariant(status.tags);
  // The variant's type has to be the one the introspection gives for the property, here and in the
  // other branches.
  if (name == "ActiveSeconds") return g_variant_new_int64(status.activeSeconds);
  if (name == "IdleSeconds") return g_variant_new_int64(status.idleSeconds);
  if (name == "TodaySeconds") return g_variant_new_int64(status.todaySeconds);
  if (name == "LastReceived") return g_variant_new_int64(status.lastReceivedSeconds);
  if (name == "SyncDevices") {
    GVariantBuilder devices;
    g_variant_builder_init(&devices, G_VARIANT_TYPE("as"));
    for (const auto& device : status.syncDevices)
      g_variant_builder_add(&devices, "s", device.c_str());
    return g_variant_builder_end(&devices);
  }
  // Answers for a property that the introspection describes but no branch above returns.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", propertyName);
  return nullptr;
}
