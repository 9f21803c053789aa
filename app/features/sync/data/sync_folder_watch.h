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
  SyncFolderWatch(std::filesystem::path root, std::function<void()> onChange);
  ~SyncFolderWatch();
  SyncFolderWatch(const SyncFolderWatch&) = delete;
  SyncFolderWatch& operator=(const SyncFolderWatch&) = delete;

 private:
  void _watchRoot();
  void _watchDeviceFolders();
  void _onEvent(const Glib::RefPtr<Gio::File>& file, Gio::FileMonitorEvent event);

  std::filesystem::path _root;
  std::function<void()> _onChange;
  // The parent's monitor sees the folder itself appear and disappear.
  Glib::RefPtr<Gio::FileMonitor> _parent;
  Glib::RefPtr<Gio::FileMonitor> _rootMonitor;
  std::map<std::string, Glib::RefPtr<Gio::FileMonitor>> _devices;
};

}  // namespace vimo
