#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/async/task.h"
#include "app/core/platform/key_value_store.h"
#include "app/features/sync/domain/sync_setup.h"

namespace vimo {

// This device's sync setup in the settings file. The device's id is made the
// first time it is asked for and kept, so the device keeps its folder under
// the sync folder across restarts and renames.
class SyncSettings {
 public:
  static constexpr const char* kFolderKey = "sync_folder";
  static constexpr const char* kDeviceNameKey = "sync_device_name";
  static constexpr const char* kDeviceIdKey = "sync_device_id";

  // `hostName` names the device until the person names it.
  SyncSettings(std::shared_ptr<KeyValueStore> store, std::function<std::string()> hostName);

  [[nodiscard]] SyncSetup load() const;
  // Stores the folder and the name (the id is never changed), in one write.
  async::Task<void> save(SyncSetup setup);
  // The id, made and stored on first use.
  [[nodiscard]] std::string deviceId();
  // A new id, stored: the old one turned out to be another device's too.
  std::string renewDeviceId();

  static std::string systemHostName();

 private:
  std::shared_ptr<KeyValueStore> _store;
  std::function<std::string()> _hostName;
  std::string _madeId;
};

}  // namespace vimo
