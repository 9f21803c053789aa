#pragma once

#include <gio/gio.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "protocol/remote_control.h"

// The host's end of the remote control: requests from the command line and
// the application's actions wait here until the application takes them, and
// the tracking status is served on the session bus as the
// app.vimovimo.VimoVimo.Tracking interface (see docs/dbus/).
class DbusRemoteControl final : public vimo::protocol::RemoteControl {
 public:
  DbusRemoteControl() = default;
  ~DbusRemoteControl() override;
  DbusRemoteControl(const DbusRemoteControl&) = delete;
  DbusRemoteControl& operator=(const DbusRemoteControl&) = delete;

  // Serves the status interface at `path`; false, with `error` set, when it
  // cannot. Holds its own reference to the connection until unexport.
  bool exportOn(GDBusConnection* connection, const char* path, GError** error);
  void unexport();

  // Hands the request to the application, or keeps it until the application
  // is ready; `reply` runs once, when it was carried out or refused.
  void submit(vimo::protocol::RemoteRequest request, Reply reply);

  void setHandler(Handler handler) override;
  void setStatusSource(std::function<vimo::protocol::RemoteStatus()> source) override;
  void statusChanged() override;

 private:
  static GVariant* getProperty(GDBusConnection* connection, const gchar* sender,
                               const gchar* objectPath, const gchar* interfaceName,
                               const gchar* propertyName, GError** error, gpointer self);

  Handler _handler;
  std::function<vimo::protocol::RemoteStatus()> _source;
  std::deque<std::pair<vimo::protocol::RemoteRequest, Reply>> _waiting;
  GDBusNodeInfo* _description = nullptr;
  GDBusConnection* _connection = nullptr;
  std::string _path;
  guint _registration = 0;
  // What the last PropertiesChanged told, so only changes are told.
  vimo::protocol::RemoteStatus _announced;
};
