#pragma once

#include <giomm/filemonitor.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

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

 private:
  void _watchRoot();
  void _watchDeviceFolders();
  void _onEvent(const Glib::RefPtr<Gio::File>& file, Gio::FileMonitorEvent event);

  std::filesystem::path _root;
  std::function<void()> _onChange;
  std::function<void()> _onLive;
  // The parent's monitor sees the folder itself appear and disappear.
  Glib::RefPtr<Gio::FileMonitor> _parent;
  Glib::RefPtr<Gio::FileMonitor> _rootMonitor;
  std::map<std::string, Glib::RefPtr<Gio::FileMonitor>> _devices;
};

}  // namespace vimo
