#include "app/features/sync/data/sync_settings.h"

#include <glib.h>

#include "app/core/async/fire_and_forget.h"
#include "app/features/sync/data/sync_folder.h"

namespace vimo {

SyncSettings::SyncSettings(std::shared_ptr<KeyValueStore> store,
                           std::function<std::string()> hostName)
    : _store(std::move(store)), _hostName(std::move(hostName)) {}

std::string SyncSettings::systemHostName() {
  std::string name = g_get_host_name();
  // A host name is ASCII; one that says nothing gets a name that does.
  if (name.empty() || name == "localhost") return "Vimo-vimo";
  return name.substr(0, kLongestDeviceName);
}

std::string SyncSettings::deviceId() {
  if (auto stored = _store->getString(kDeviceIdKey); stored && SyncFolder::validDeviceId(*stored))
    return *stored;
  if (_madeId.empty()) return renewDeviceId();
  return _madeId;
}

std::string SyncSettings::renewDeviceId() {
  // Random, not the host name: two machines restored from one image, or
  // named alike, must never write into one folder.
  gchar* uuid = g_uuid_string_random();
  _madeId = uuid;
  g_free(uuid);
  async::startWithoutWaiting(_store->setString(kDeviceIdKey, _madeId), "the sync device id");
  return _madeId;
}

SyncSetup SyncSettings::load() const {
  SyncSetup setup;
  setup.folder = _store->getString(kFolderKey).value_or("");
  setup.deviceName = _store->getString(kDeviceNameKey).value_or("");
  // A spoiled stored name falls back to the host's, as a missing one does.
  if (checkDeviceName(setup.deviceName)) setup.deviceName = _hostName();
  if (auto id = _store->getString(kDeviceIdKey); id && SyncFolder::validDeviceId(*id))
    setup.deviceId = *id;
  return setup;
}

// lifetime: nothing of the object is touched after the one suspension.
async::Task<void> SyncSettings::save(SyncSetup setup) {
  std::vector<KeyValueStore::Change> changes;
  changes.push_back({kFolderKey, setup.folder.empty()
                                     ? std::nullopt
                                     : std::optional<KeyValueStore::Value>(setup.folder)});
  changes.push_back({kDeviceNameKey, KeyValueStore::Value(setup.deviceName)});
  co_await _store->commit(changes);
}

}  // namespace vimo
