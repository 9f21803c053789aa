#pragma once

#include <gio/gio.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vimo::testing {

// One python3-dbusmock process playing a desktop service on the test's private
// bus; stopped when the object goes.
class DbusMock {
 public:
  struct Options {
    std::string busName;
    std::string objectPath;
    std::vector<std::string> arguments;  // after "-m dbusmock"
    bool systemBus = false;
  };

  explicit DbusMock(Options options) : _options(std::move(options)) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-m", "dbusmock"};
    if (_options.systemBus) argv.emplace_back("--system");
    argv.insert(argv.end(), _options.arguments.begin(), _options.arguments.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, raw.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                       &_pid, &error)) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot start dbusmock: " + message);
    }
    _bus = privateConnection(_options.systemBus ? G_BUS_TYPE_SYSTEM : G_BUS_TYPE_SESSION);
    for (int i = 0; i < 500 && !hasOwner(); ++i) g_usleep(20'000);
    if (!hasOwner()) throw std::runtime_error("dbusmock did not claim " + _options.busName);
  }

  ~DbusMock() {
    if (_pid != 0) {
      kill(_pid, SIGTERM);
      int status = 0;
      waitpid(_pid, &status, 0);
      g_spawn_close_pid(_pid);
    }
    if (_bus != nullptr) {
      g_dbus_connection_close_sync(_bus, nullptr, nullptr);
      g_object_unref(_bus);
    }
  }
  DbusMock(const DbusMock&) = delete;
  DbusMock& operator=(const DbusMock&) = delete;

  // Calls a method on the mocked object (of its own interface or the Mock one);
  // `parameters` is consumed.
  GVariant* call(const char* interface, const char* method, GVariant* parameters,
                 const char* objectPath = nullptr) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        _bus, _options.busName.c_str(), objectPath ? objectPath : _options.objectPath.c_str(),
        interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error(message);
    }
    return reply;
  }

  void emitSignal(const char* interface, const char* name, const char* signature,
                  GVariant* argumentsArray) {
    g_variant_unref(call("org.freedesktop.DBus.Mock", "EmitSignal",
                         g_variant_new("(sss@av)", interface, name, signature, argumentsArray)));
  }

  [[nodiscard]] const std::string& busName() const { return _options.busName; }

 private:
  // The test talks to the mock over a connection of its own, never the
  // process's shared one: holding that would keep alive a connection the
  // program under test might have let go of, and hide the fault.
  static GDBusConnection* privateConnection(GBusType type) {
    gchar* address = g_dbus_address_get_for_bus_sync(type, nullptr, nullptr);
    if (address == nullptr) throw std::runtime_error("no bus for dbusmock");
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (bus == nullptr) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("no bus for dbusmock: " + message);
    }
    return bus;
  }

  bool hasOwner() {
    GVariant* reply = g_dbus_connection_call_sync(
        _bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", _options.busName.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (reply == nullptr) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
  }

  Options _options;
  GPid _pid = 0;
  GDBusConnection* _bus = nullptr;
};

// A GVariant array of booleans-in-variants for EmitSignal: {true} -> [<true>].
inline GVariant* variantArgs(std::initializer_list<GVariant*> values) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  for (GVariant* v : values) g_variant_builder_add(&builder, "v", v);
  return g_variant_builder_end(&builder);
}

}  // namespace vimo::testing
