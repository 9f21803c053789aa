#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/features/sync/data/sync_settings.h"
#include "app/features/sync/domain/sync_setup.h"
#include "app/features/sync/presentation/sync_controller.h"

namespace vimo {

// Sync as the person sets it up: the folder and the device's name, from the
// settings screen or the command line. While a folder is chosen it owns the
// one SyncController that keeps the database and that folder in step, made
// anew when the folder or the name changes; with none, nothing runs.
class SyncService : public Lifecycle {
 public:
  struct Dependencies {
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<StoredSessionsFeed> storedSessions;
    std::shared_ptr<SyncSettings> settings;
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    SyncController::WatchFactory watch;
    std::function<Subscription(std::function<void()>)> boardChanges;
    // Since when this device tracks (its open session's start), or nothing,
    // and a way to hear when that changes.
    std::function<std::optional<LocalDateTime>()> trackingSince;
    std::function<Subscription(std::function<void()>)> onTrackingChange;
    // Another instance holds the data folder (a second login of the same
    // user): it syncs, this one never does. Two writers of one device's
    // folder would each send the other's changes as their own.
    bool standBy = false;
  };

  explicit SyncService(Dependencies dependencies);
  ~SyncService() override;
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  void onInit() override;
  void onClose() override;

  [[nodiscard]] const Observable<SyncSetup>& setup() const { return _setup; }
  // What the last sync found; the empty status while sync is off.
  [[nodiscard]] const Observable<SyncStatus>& status() const { return _status; }

  // Takes a new folder ("" turns sync off) and a new name, each when given.
  // Refused whole, with the first reason, when either cannot be taken.
  std::optional<SyncSetupRefusal> configure(std::optional<std::string> folder,
                                            std::optional<std::string> deviceName);

 private:
  void _run();
  void _stop();

  Dependencies _deps;
  Observable<SyncSetup> _setup{SyncSetup{}};
  Observable<SyncStatus> _status{SyncStatus{}};
  std::shared_ptr<SyncController> _controller;
  std::optional<Subscription> _controllerStatus;
  std::optional<Subscription> _tracking;
  bool _started = false;
  bool _idRenewed = false;
  bool _renewing = false;
  // The renewal waits for the controller's notice to end; it goes with the service.
  sigc::connection _renewal;
  void _show(SyncStatus status);
};

}  // namespace vimo
