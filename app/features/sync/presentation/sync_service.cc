#include "app/features/sync/presentation/sync_service.h"

#include <glibmm/main.h>

#include <filesystem>

#include "app/core/async/fire_and_forget.h"
#include "app/features/sync/data/sync_folder.h"

namespace vimo {

SyncService::SyncService(Dependencies dependencies) : _deps(std::move(dependencies)) {}

SyncService::~SyncService() {
  _renewal.disconnect();
  _stop();
}

void SyncService::onInit() {
  if (_started) return;
  _started = true;
  auto setup = _deps.settings->load();
  setup.deviceId = _deps.settings->deviceId();
  _setup.set(std::move(setup));
  if (_deps.onTrackingChange) {
    _tracking.emplace(_deps.onTrackingChange([this] {
      if (_controller && _deps.trackingSince) _controller->setTracking(_deps.trackingSince());
    }));
  }
  _run();
}

void SyncService::onClose() {
  _renewal.disconnect();
  _renewing = false;
  _tracking.reset();
  _stop();
  _started = false;
}

std::optional<SyncSetupRefusal> SyncService::configure(std::optional<std::string> folder,
                                                       std::optional<std::string> deviceName) {
  auto next = _setup.get();
  bool markedNow = false;
  if (folder) {
    if (auto why = checkSyncFolder(*folder)) return why;
    // Marked now, while it is surely the folder the person chose: later an
    // unmounted share's bare mount point is told from it. Chosen again (the
    // status said it is not available), it is marked then too. A second
    // instance writes nothing into the folder.
    if (!folder->empty() && !_deps.standBy) {
      std::error_code error;
      const bool unmarked =
          !std::filesystem::exists(std::filesystem::path(*folder) / SyncFolder::kMarkerName, error);
      if (!SyncFolder::mark(*folder))
        g_printerr("vimo: sync: %s: the folder's marker cannot be written\n", folder->c_str());
      else
        markedNow = unmarked;
    }
    next.folder = *folder;
  }
  if (deviceName) {
    if (auto why = checkDeviceName(*deviceName)) return why;
    next.deviceName = *deviceName;
  }
  if (next == _setup.get()) {
    // An unchanged answer writes nothing; a folder it marked is looked at again.
    if (markedNow && _started) {
      _stop();
      _run();
    }
    return std::nullopt;
  }
  async::startWithoutWaiting(_deps.settings->save(next), "storing the sync setup");
  _setup.set(next);
  if (_started) {
    _stop();
    _run();
  }
  return std::nullopt;
}

void SyncService::_run() {
  const auto& setup = _setup.get();
  if (!setup.on() || _deps.standBy) {
    _status.set(SyncStatus{});
    return;
  }
  _controller = std::make_shared<SyncController>(
      SyncController::Dependencies{_deps.database, _deps.storedSessions, _deps.clock, _deps.timers,
                                   _deps.watch, _deps.boardChanges},
      SyncController::Device{setup.folder, setup.deviceId, setup.deviceName});
  _controllerStatus.emplace(
      _controller->status().subscribe([this](const SyncStatus& status) { _show(status); }));
  _show(_controller->status().get());
  _controller->onInit();
  if (_deps.trackingSince) _controller->setTracking(_deps.trackingSince());
}

void SyncService::_show(SyncStatus status) {
  status.idRenewed = _idRenewed;
  _status.set(status);
  if (!status.idTaken || _renewing) return;
  // Another device writes under this id: this one takes a new one, once,
  // and syncs under it; the other keeps the old. Not from inside the
  // controller's own notice.
  _renewing = true;
  _renewal = Glib::signal_idle().connect([this] {
    _renewing = false;
    if (!_controller) return false;
    auto setup = _setup.get();
    setup.deviceId = _deps.settings->renewDeviceId();
    g_printerr("vimo: sync: another device used this device's id; it is now %s\n",
               setup.deviceId.c_str());
    _idRenewed = true;
    _setup.set(setup);
    _stop();
    _run();
    return false;
  });
}

void SyncService::_stop() {
  _controllerStatus.reset();
  if (!_controller) return;
  // A sync on its way finishes on the worker and changes nothing after this.
  _controller->close();
  _controller.reset();
  _status.set(SyncStatus{});
}

}  // namespace vimo
