#pragma once

#include <giomm/filemonitor.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vimo {

// Tells when a file lands in the sync folder or in any device's folder under
// it: the kernel's notifications (inotify, through GIO), never a poll. A
// synchronisation tool's temporary files are passed over, so a file is told
// once it is there whole, under its final name. A folder that is not there
// is watched for, and watched once it comes back. Told on the main loop.
class SyncFolderWatch {
 public:
  // `onLive`, when given, hears of a device's live file rewritten instead of
  // `onChange`: that asks for no sync, only a look at the live files.
  SyncFolderWatch(std::filesystem::path root, std::function<void()> onChange,
                  std::function<void()> onLive = {});
  ~SyncFolderWatch();
  SyncFolderWatch(const SyncFolderWatch&) = delete;
  SyncFolderWatch& operator=(const SyncFolderWatch&) = delete;

  // At most this many device folders that hold no records yet are watched
  // (the newest to appear): a device's folder is made a moment before its
  // first file, and a folder filled with made-up device folders must not
  // take a kernel watch for each.
  static constexpr std::size_t kNewFoldersWatched = 8;
  // The device folders watched now, by name, records or not.
  [[nodiscard]] std::size_t watchedDeviceFolders() const {
    return _devices.size() + _newFolders.size();
  }

 private:
  void _watchRoot();
  void _watchDeviceFolders();
  void _watchDeviceFolder(const std::filesystem::path& folder, bool appeared);
  Glib::RefPtr<Gio::FileMonitor> _monitor(const std::filesystem::path& folder);
  void _onEvent(const Glib::RefPtr<Gio::File>& file, Gio::FileMonitorEvent event);

  std::filesystem::path _root;
  std::function<void()> _onChange;
  std::function<void()> _onLive;
  // The parent's monitor sees the folder itself appear and disappear.
  Glib::RefPtr<Gio::FileMonitor> _parent;
  Glib::RefPtr<Gio::FileMonitor> _rootMonitor;
  // Folders that hold a device's records.
  std::map<std::string, Glib::RefPtr<Gio::FileMonitor>> _devices;
  // Folders that appeared without any yet, oldest first.
  std::vector<std::pair<std::string, Glib::RefPtr<Gio::FileMonitor>>> _newFolders;
};

}  // namespace vimo
