#include "app/features/sync/data/sync_folder_watch.h"

#include <giomm/file.h>
#include <giomm/init.h>

#include "app/features/sync/data/sync_folder.h"

namespace vimo {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Glib::RefPtr<Gio::FileMonitor> monitorFolder(const std::filesystem::path& folder) {
  try {
    return Gio::File::create_for_path(folder.string())->monitor_directory(Gio::FILE_MONITOR_NONE);
  } catch (const Glib::Error&) {
    return {};  // not there, or not a folder: watched for from its parent
  }
}

}  // namespace

bool SyncFolderWatch::isFinishedName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name[0] != '~' && !endsWith(name, ".tmp") &&
         !endsWith(name, ".part");
}

SyncFolderWatch::SyncFolderWatch(std::filesystem::path root, std::function<void()> onChange)
    : _root(std::move(root)), _onChange(std::move(onChange)) {
  // The monitors hand their files over as giomm objects, which need giomm's
  // wrappers (the program has them from GTK; a program without a window not).
  Gio::init();
  _parent = monitorFolder(_root.parent_path());
  if (_parent) {
    _parent->signal_changed().connect([this](const Glib::RefPtr<Gio::File>& file,
                                             const Glib::RefPtr<Gio::File>&,
                                             Gio::FileMonitorEvent event) {
      if (file && file->get_basename() == _root.filename().string()) {
        _watchRoot();
        if (event == Gio::FILE_MONITOR_EVENT_CREATED) _onChange();
      }
    });
  }
  _watchRoot();
}

SyncFolderWatch::~SyncFolderWatch() {
  for (auto* monitor : {&_parent, &_rootMonitor})
    if (*monitor) (*monitor)->cancel();
  for (auto& [name, monitor] : _devices) monitor->cancel();
}

void SyncFolderWatch::_watchRoot() {
  // Come back (remounted), the folders are new ones: each is watched anew.
  if (_rootMonitor) _rootMonitor->cancel();
  for (auto& [name, monitor] : _devices) monitor->cancel();
  _devices.clear();
  _rootMonitor = monitorFolder(_root);
  if (_rootMonitor) {
    _rootMonitor->signal_changed().connect(
        [this](const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>&,
               Gio::FileMonitorEvent event) { _onEvent(file, event); });
  }
  _watchDeviceFolders();
}

void SyncFolderWatch::_watchDeviceFolders() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(_root, error)) {
    const auto name = entry.path().filename().string();
    if (!SyncFolder::validDeviceId(name) || entry.is_symlink(error) || !entry.is_directory(error) ||
        _devices.count(name) != 0)
      continue;
    auto monitor = monitorFolder(entry.path());
    if (!monitor) continue;
    monitor->signal_changed().connect(
        [this](const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>&,
               Gio::FileMonitorEvent event) { _onEvent(file, event); });
    _devices.emplace(name, std::move(monitor));
  }
}

void SyncFolderWatch::_onEvent(const Glib::RefPtr<Gio::File>& file, Gio::FileMonitorEvent event) {
  if (!file) return;
  const auto name = file->get_basename();
  // A new device's folder: watched from now on, and read.
  if (file->get_parent() && file->get_parent()->get_path() == _root.string()) {
    _watchDeviceFolders();
  }
  // A file renamed into place arrives as "created" (or "moved in"); one
  // written in place is read once it is closed.
  if (!isFinishedName(name)) return;
  if (event == Gio::FILE_MONITOR_EVENT_CREATED || event == Gio::FILE_MONITOR_EVENT_MOVED_IN ||
      event == Gio::FILE_MONITOR_EVENT_CHANGES_DONE_HINT ||
      event == Gio::FILE_MONITOR_EVENT_RENAMED)
    _onChange();
}

}  // namespace vimo
