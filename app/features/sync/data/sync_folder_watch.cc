#include "app/features/sync/data/sync_folder_watch.h"

#include <giomm/file.h>
#include <giomm/init.h>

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
  const bool arrived = event == Gio::FILE_MONITOR_EVENT_CREATED ||
                       event == Gio::FILE_MONITOR_EVENT_MOVED_IN ||
                       event == Gio::FILE_MONITOR_EVENT_RENAMED ||
                       event == Gio::FILE_MONITOR_EVENT_CHANGES_DONE_HINT;
  if (file->get_parent() && file->get_parent()->get_path() == _root.string()) {
    // A new device's folder: watched from now on, and read.
    if (!SyncFolder::validDeviceId(name)) return;
    _watchDeviceFolders();
    if (arrived) _onChange();
    return;
  }
  // A file renamed into place arrives as created; one written in place is
  // read once it is closed. Temporary names are passed over.
  if (!arrived) return;
  if (SyncFolder::isChangeFileName(name)) {
    _onChange();
  } else if (name == LiveRecord::kFileName) {
    (_onLive ? _onLive : _onChange)();
  }
}

}  // namespace vimo
