#pragma once

#include <optional>
#include <string>

namespace vimo {

// Where this device syncs and what it is called: kept per device, in its
// settings file, never in the folder's data.
struct SyncSetup {
  // Empty: sync is off.
  std::string folder;
  // What the other devices show this one as ("Tracking on laptop since 09:30").
  std::string deviceName;
  // Its folder's name under the sync folder: random, made once, never shown.
  std::string deviceId;

  [[nodiscard]] bool on() const { return !folder.empty(); }
  bool operator==(const SyncSetup&) const = default;
};

enum class SyncSetupRefusal {
  folderNotAbsolute,  // a relative path would depend on where the program started
  folderMissing,      // not there, or not a folder
  nameEmpty,
  nameTooLong,
  nameNotText,  // not UTF-8, or holds a control or direction character
};

// A device name goes into every other device's status line and History.
inline constexpr std::size_t kLongestDeviceName = 64;

// Why a folder or a name cannot be taken; nothing when it can. An empty
// folder turns sync off and is always taken.
std::optional<SyncSetupRefusal> checkSyncFolder(const std::string& folder);
std::optional<SyncSetupRefusal> checkDeviceName(const std::string& name);

}  // namespace vimo
