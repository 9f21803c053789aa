#include "app/features/sync/data/sync_folder_watch.h"

#include <giomm/file.h>
#include <giomm/init.h>

#include <algorithm>

#include "app/features/sync/data/sync_folder.h"

namespace vimo {
namespace {

Glib::RefPtr<Gio::FileMonitor> monitorFolder(const std::filesystem::path& folder) {
  try {
    return Gio::File::create_for_path(folder.string())->monitor_directory(Gio::FILE_MONITOR_NONE);
  } catch (const Glib::Error&) {
    return {};  // not there, or not a folder: watched for from its parent
  }
}

}  // namespace

SyncFolderWatch::SyncFolderWatch(std::filesystem::path root, std::function<void()> onChange,
                                 std::function<void()> onLive)
    : _root(std::move(root)), _onChange(std::move(onChange)), _onLive(std::move(onLive)) {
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
  for (auto& [name, monitor] : _newFolders) monitor->cancel();
}

void SyncFolderWatch::_watchRoot() {
  // Come back (remounted), the folders are new ones: each is watched anew.
  if (_rootMonitor) _rootMonitor->cancel();
  for (auto& [name, monitor] : _devices) monitor->cancel();
  for (auto& [name, monitor] : _newFolders) monitor->cancel();
  _devices.clear();
  _newFolders.clear();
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
  for (const auto& entry : std::filesystem::directory_iterator(_root, error))
    _watchDeviceFolder(entry.path(), false);
}

Glib::RefPtr<Gio::FileMonitor> SyncFolderWatch::_monitor(const std::filesystem::path& folder) {
  auto monitor = monitorFolder(folder);
  if (monitor) {
    monitor->signal_changed().connect(
        [this](const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>&,
               Gio::FileMonitorEvent event) { _onEvent(file, event); });
  }
  return monitor;
}

void SyncFolderWatch::_watchDeviceFolder(const std::filesystem::path& folder, bool appeared) {
  const auto name = folder.filename().string();
  std::error_code error;
  if (!SyncFolder::validDeviceId(name) || _devices.count(name) != 0 ||
      !std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
    return;
  const auto waiting = std::find_if(_newFolders.begin(), _newFolders.end(),
                                    [&](const auto& each) { return each.first == name; });
  if (SyncFolder::holdsRecords(folder)) {
    if (waiting != _newFolders.end()) {
      _devices.emplace(name, std::move(waiting->second));
      _newFolders.erase(waiting);
    } else if (auto monitor = _monitor(folder)) {
      _devices.emplace(name, std::move(monitor));
    }
    return;
  }
  // Without records: watched only as it appears, among the newest few.
  if (!appeared || waiting != _newFolders.end()) return;
  auto monitor = _monitor(folder);
  if (!monitor) return;
  if (_newFolders.size() >= kNewFoldersWatched) {
    _newFolders.front().second->cancel();
    _newFolders.erase(_newFolders.begin());
  }
  _newFolders.emplace_back(name, std::move(monitor));
}

void SyncFolderWatch::_onEvent(const Glib::RefPtr<Gio::File>& file, Gio::FileMonitorEvent event) {
  if (!file) return;
  const auto name = file->get_basename();
  const bool arrived = event == Gio::FILE_MONITOR_EVENT_CREATED ||
                       event == Gio::FILE_MONITOR_EVENT_MOVED_IN ||
                       event == Gio::FILE_MONITOR_EVENT_RENAMED ||
                       event == Gio::FILE_MONITOR_EVENT_CHANGES_DONE_HINT;
  // A file or a device's folder gone: this device's own may be among them,
  // and a sync checks its folder and writes again what it lost.
  const bool gone =
      event == Gio::FILE_MONITOR_EVENT_DELETED || event == Gio::FILE_MONITOR_EVENT_MOVED_OUT;
  const auto parent = file->get_parent();
  if (parent && parent->get_path() == _root.string()) {
    // A new device's folder: watched from now on, and read. Only it is
    // looked at, not every folder again.
    if (!SyncFolder::validDeviceId(name)) return;
    _watchDeviceFolder(_root / name, arrived);
    if (arrived || gone) _onChange();
    return;
  }
  if (gone && SyncFolder::isChangeFileName(name)) {
    _onChange();
    return;
  }
  // A file renamed into place arrives as created; one written in place is
  // read once it is closed. Temporary names are passed over.
  if (!arrived) return;
  // A folder watched while it held nothing now holds records.
  if (parent && (SyncFolder::isChangeFileName(name) || name == LiveRecord::kFileName))
    _watchDeviceFolder(parent->get_path(), false);
  if (SyncFolder::isChangeFileName(name)) {
    _onChange();
  } else if (name == LiveRecord::kFileName) {
    (_onLive ? _onLive : _onChange)();
  }
}

}  // namespace vimo
