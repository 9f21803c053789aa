#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/sync/domain/hybrid_clock.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"

namespace vimo {

// What the last sync found, for the settings' status line and --status.
struct SyncStatus {
  bool synced = false;  // a sync has run since the program started
  bool folderAvailable = false;
  // Other devices found in the folder, by id.
  std::vector<std::string> devices;
  // When the local rows last changed to show another device's data.
  std::optional<LocalDateTime> lastReceived;
  // Devices whose data could not be read, or that write a newer format.
  std::vector<std::string> unreadable;
  std::vector<std::string> newer;
  // Why this device's changes could not be written (they are kept and
  // written at the next sync), or why the database could not be read.
  std::optional<std::string> problem;

  bool operator==(const SyncStatus&) const = default;
};

// Keeps this device's data and the sync folder in step while a folder is
// chosen: a sync at start, after every change stored here (a stop, an edit
// in History), and whenever a file lands in the folder. Bursts are gathered:
// a sync runs a second after the last of them, one at a time, on the
// database worker. What arrives is announced as hand edits are, so TODAY,
// the board and History read it again.
class SyncController : public Lifecycle, public std::enable_shared_from_this<SyncController> {
 public:
  static constexpr Duration kGather = std::chrono::seconds(1);

  struct Device {
    std::filesystem::path folder;
    std::string id;    // its folder's name: letters, digits, '-'
    std::string name;  // what its sessions are marked with
  };
  // Watches the folder, calling back on the main loop when a file lands.
  using WatchFactory = std::function<std::shared_ptr<void>(const std::filesystem::path& folder,
                                                           std::function<void()> onChange)>;

  struct Dependencies {
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<StoredSessionsFeed> storedSessions;
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    WatchFactory watch;  // none: synced on local changes and when asked only
  };

  SyncController(Dependencies dependencies, Device device);

  void onInit() override;
  void onClose() override;

  // Syncs now; while a sync runs, another follows it once.
  async::Task<void> syncNow();
  [[nodiscard]] const Observable<SyncStatus>& status() const { return _status; }

 private:
  void _gather();

  Dependencies _deps;
  Device _device;
  HybridClock _hlc;
  Observable<SyncStatus> _status{SyncStatus{}};
  std::optional<Subscription> _localChanges;
  std::shared_ptr<void> _watch;
  std::unique_ptr<Timer> _gathering;
  bool _running = false;
  bool _again = false;
  bool _announcing = false;
  bool _closed = false;
};

}  // namespace vimo
