#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/sync/data/sync_round.h"
#include "app/features/sync/domain/hybrid_clock.h"
#include "app/features/sync/domain/live_record.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"

namespace vimo {

// What the last sync found, for the settings' status line and --status.
struct SyncStatus {
  bool synced = false;  // a sync has run since the program started
  bool folderAvailable = false;
  // Other devices found in the folder, by id.
  std::vector<std::string> devices;
  // What the other devices call themselves, by id (from their live files).
  std::map<std::string, std::string> names;
  // When the local rows last changed to show another device's data, and the
  // device whose change was the newest of it.
  std::optional<LocalDateTime> lastReceived;
  std::optional<std::string> lastReceivedFrom;
  // Other devices tracking now, as their live files say, heard from lately.
  struct Elsewhere {
    std::string device;
    // In this device's time: the other's start, moved by how far its clock
    // is off this one's.
    LocalDateTime since;
    // Whether it started on this device's today (otherwise its day is said).
    bool today = true;
    bool operator==(const Elsewhere&) const = default;
  };
  std::vector<Elsewhere> trackingElsewhere;
  // Devices whose data could not be read, or that write a newer format.
  std::vector<std::string> unreadable;
  std::vector<std::string> newer;
  // Devices that sent sessions that cannot be right (left out).
  std::vector<std::string> impossible;
  // Why this device's changes could not be written (they are kept and
  // written at the next sync), or why the database could not be read.
  std::optional<std::string> problem;
  // This device's changes that the folder refused at the last sync.
  std::size_t waiting = 0;
  // Another device writes under this device's id (see SyncRoundResult).
  bool idTaken = false;
  // This device took a new id for that, since the program started.
  bool idRenewed = false;

  // A device as the person knows it: its name, else its id.
  [[nodiscard]] std::string nameOf(const std::string& device) const {
    const auto found = names.find(device);
    return found == names.end() ? device : found->second;
  }
  bool operator==(const SyncStatus&) const = default;
};

// Keeps this device's data and the sync folder in step while a folder is
// chosen: a sync at start, after every change stored here (a stop, an edit
// in History), and whenever a file lands in the folder. Bursts are gathered:
// a sync runs a second after the last of them, one at a time, on the
// database worker. What arrives is announced as hand edits are, so TODAY,
// the board and History read it again.
//
// It also keeps this device's live file (its name, and since when it tracks)
// and reads the others': rewritten at each start and stop and once a minute
// while tracking; a device not heard from for three minutes (crashed, asleep,
// cut off) is no longer shown as tracking.
class SyncController : public Lifecycle {
 public:
  // Local changes come in bursts (an edit, then another): gathered for a
  // second. A file that lands is whole (renamed into place), and one sync
  // reads every file there by then: it is read almost at once.
  static constexpr Duration kGather = std::chrono::seconds(1);
  static constexpr Duration kGatherArrivals = std::chrono::milliseconds(20);
  // After a sync that failed (the database busy, a folder read failing).
  static constexpr Duration kRetry = std::chrono::seconds(30);
  // Failures in a row wait twice as long each time, up to this.
  static constexpr Duration kLongestRetry = std::chrono::minutes(8);
  static constexpr Duration kLiveEvery = std::chrono::minutes(1);
  static constexpr Duration kLiveForgotten = std::chrono::minutes(3);

  struct Device {
    std::filesystem::path folder;
    std::string id;    // its folder's name: letters, digits, '-'
    std::string name;  // what its sessions are marked with
  };
  // Watches the folder, calling back on the main loop when a change file
  // lands (`onChange`) or a live file is rewritten (`onLive`).
  using WatchFactory = std::function<std::shared_ptr<void>(const std::filesystem::path& folder,
                                                           std::function<void()> onChange,
                                                           std::function<void()> onLive)>;

  struct Dependencies {
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<StoredSessionsFeed> storedSessions;
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    WatchFactory watch;  // none: synced on local changes and when asked only
    // The board's own changes (a project or task added, renamed, archived,
    // deleted), which the stored-sessions feed does not carry.
    std::function<Subscription(std::function<void()>)> boardChanges;
  };

  SyncController(Dependencies dependencies, Device device);

  void onInit() override;
  void onClose() override;

  // Syncs now; while a sync runs, another follows it once.
  async::Task<void> syncNow();
  [[nodiscard]] const Observable<SyncStatus>& status() const { return _status; }
  // Since when this device tracks, or nothing: its live file says so at once
  // and then once a minute.
  void setTracking(std::optional<LocalDateTime> since);

 private:
  void _gather(Duration delay = kGather);
  async::Task<void> _writeLive();
  async::Task<void> _readLive();
  // Takes what the other devices' live files say now.
  void _takeLive(const std::vector<LiveRecord>& records, SyncStatus& status);
  // Who is tracking elsewhere and heard from lately; arms the timer for the
  // next one to be forgotten.
  void _showElsewhere(SyncStatus& status);

  Dependencies _deps;
  Device _device;
  // Shared with the sync round on the database thread, which finishes even
  // when this controller closes first.
  std::shared_ptr<HybridClock> _hlc;
  // What the syncs so far have read: each reads only the files new to it.
  std::shared_ptr<SyncRoundMemory> _memory = std::make_shared<SyncRoundMemory>();
  Observable<SyncStatus> _status{SyncStatus{}};
  std::optional<Subscription> _localChanges;
  std::optional<Subscription> _boardChanges;
  std::shared_ptr<void> _watch;
  std::unique_ptr<Timer> _gathering;
  Duration _gatheringDelay = kGather;
  Duration _retryDelay = kRetry;
  std::optional<LocalDateTime> _trackingSince;
  std::unique_ptr<Timer> _liveRewrite;
  std::unique_ptr<Timer> _forgetting;
  struct Heard {
    LiveRecord record;
    LocalDateTime at;  // this device's clock when the record last changed
    // This clock minus the other's, for its last few records (see clockOffsetMs).
    std::deque<std::int64_t> differences;
  };
  static constexpr std::size_t kDifferencesKept = 5;
  std::map<std::string, Heard> _heard;
  bool _running = false;
  bool _again = false;
  bool _announcing = false;
  bool _closed = false;
};

}  // namespace vimo
