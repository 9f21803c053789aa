#include "app/features/sync/presentation/sync_controller.h"

#include <glib.h>

#include <algorithm>

#include "app/core/async/fire_and_forget.h"
#include "app/features/sync/data/sync_round.h"

namespace vimo {

SyncController::SyncController(Dependencies dependencies, Device device)
    : _deps(std::move(dependencies)),
      _device(std::move(device)),
      _hlc(std::make_shared<HybridClock>(_device.id)) {}

void SyncController::onInit() {
  _localChanges.emplace(_deps.storedSessions->subscribe([this] {
    if (!_announcing) _gather();
  }));
  if (_deps.boardChanges) _boardChanges.emplace(_deps.boardChanges([this] { _gather(); }));
  if (_deps.watch) {
    _watch = _deps.watch(
        _device.folder, [this] { _gather(kGatherArrivals); },
        [this] {
          async::startWithoutWaiting(_readLive(), "reading the other devices' live files");
        });
  }
  _gather();
}

void SyncController::onClose() {
  _closed = true;
  _localChanges.reset();
  _boardChanges.reset();
  _watch.reset();
  _gathering.reset();
  _liveRewrite.reset();
  _forgetting.reset();
}

void SyncController::_gather(Duration delay) {
  if (_closed) return;
  // A burst (a file per device landing at once, several edits) is one sync;
  // a sync already due sooner is not put off.
  if (_gathering && _gathering->isActive() && delay > _gatheringDelay) return;
  _gatheringDelay = delay;
  _gathering = _deps.timers->oneShot(
      delay, [this] { async::startWithoutWaiting(syncNow(), "syncing with the sync folder"); });
}

void SyncController::setTracking(std::optional<LocalDateTime> since) {
  if (_closed || since == _trackingSince) return;
  _trackingSince = since;
  async::startWithoutWaiting(_writeLive(), "writing this device's live file");
  if (!since) {
    _liveRewrite.reset();
    return;
  }
  // Rewritten while tracking, so the others can tell a device that still
  // tracks from one that went away with its session open.
  _liveRewrite = _deps.timers->periodic(kLiveEvery, [this] {
    async::startWithoutWaiting(_writeLive(), "writing this device's live file");
  });
}

async::Task<void> SyncController::_writeLive() {
  LiveRecord record;
  record.device = _device.id;
  record.name = _device.name;
  record.writtenMs = _deps.clock->now().millisecondsSinceEpoch();
  if (_trackingSince) record.trackingSinceMs = _trackingSince->millisecondsSinceEpoch();
  try {
    co_await _deps.database->run(
        [folder = _device.folder, id = _device.id, record = std::move(record)](db::SqlSession&) {
          SyncFolder sync(folder, id);
          // An unmounted folder is not made: the next rewrite, or the next
          // start or stop, says it once the folder is back.
          if (sync.available()) sync.writeLive(record);
          return 0;
        });
  } catch (const std::exception& error) {
    // The live file only ever says "now": the next rewrite replaces it.
    g_printerr("vimo: sync: %s\n", error.what());
  }
}

async::Task<void> SyncController::_readLive() {
  if (_closed) co_return;
  std::vector<LiveRecord> records;
  try {
    records =
        co_await _deps.database->run([folder = _device.folder, id = _device.id](db::SqlSession&) {
          return SyncFolder(folder, id).readOthersLive();
        });
  } catch (const std::exception& error) {
    g_printerr("vimo: sync: %s\n", error.what());
    co_return;
  }
  if (_closed) co_return;
  auto status = _status.get();
  _takeLive(records, status);
  _status.set(std::move(status));
}

void SyncController::_takeLive(const std::vector<LiveRecord>& records, SyncStatus& status) {
  const auto now = _deps.clock->now();
  for (const auto& record : records) {
    const auto known = _heard.find(record.device);
    // Heard anew only when the device wrote anew: its own clock may be hours
    // off, so freshness is judged by this device's clock, from when the
    // record last changed.
    if (known == _heard.end() || !(known->second.record == record)) {
      auto differences =
          known == _heard.end() ? std::deque<std::int64_t>{} : std::move(known->second.differences);
      differences.push_back(now.millisecondsSinceEpoch() - record.writtenMs);
      if (differences.size() > kDifferencesKept) differences.pop_front();
      _heard.insert_or_assign(record.device, Heard{record, now, std::move(differences)});
    }
    status.names[record.device] = record.name;
  }
  _showElsewhere(status);
}

namespace {

// How far another device's clock is behind this one's, from the smallest of
// the last differences between when it wrote its live file (by its clock) and
// when the file reached this one (by this one's): a file only ever arrives
// late, so the smallest is the nearest. Under a quarter of an hour it is taken
// for the time files take to come (a device back on line delivers what it
// wrote minutes ago; clocks that are set agree to a second); beyond, it is a
// clock set wrong, taken to the minute so that each rewrite does not move it.
std::int64_t clockOffsetMs(const std::deque<std::int64_t>& differences) {
  constexpr std::int64_t kMinute = 60'000;
  if (differences.empty()) return 0;
  const auto offset = *std::min_element(differences.begin(), differences.end());
  if (offset > -15 * kMinute && offset < 15 * kMinute) return 0;
  return (offset >= 0 ? offset + kMinute / 2 : offset - kMinute / 2) / kMinute * kMinute;
}

}  // namespace

void SyncController::_showElsewhere(SyncStatus& status) {
  const auto now = _deps.clock->now();
  status.trackingElsewhere.clear();
  std::optional<Duration> soonest;
  for (const auto& [device, heard] : _heard) {
    if (!heard.record.trackingSinceMs) continue;
    const auto age = now - heard.at;
    if (age >= kLiveForgotten) continue;
    const auto since = LocalDateTime::fromMillisecondsSinceEpoch(*heard.record.trackingSinceMs +
                                                                 clockOffsetMs(heard.differences));
    status.trackingElsewhere.push_back({device, since, since.isSameDay(now)});
    const auto left = kLiveForgotten - age;
    if (!soonest || left < *soonest) soonest = left;
  }
  if (!soonest) {
    _forgetting.reset();
    return;
  }
  _forgetting = _deps.timers->oneShot(*soonest, [this] {
    auto next = _status.get();
    _showElsewhere(next);
    _status.set(std::move(next));
  });
}

async::Task<void> SyncController::syncNow() {
  if (_running) {
    _again = true;
    co_return;
  }
  _running = true;
  do {
    _again = false;
    const auto now = _deps.clock->now();
    auto status = _status.get();
    status.synced = true;
    try {
      // The clock and the memory are held by the round too; only one sync
      // uses them at a time.
      const auto result = co_await _deps.database->run(
          [device = _device, hlc = _hlc, memory = _memory,
           nowMs = now.millisecondsSinceEpoch()](db::SqlSession& session) {
            SyncFolder folder(device.folder, device.id);
            return runSyncRound(session.connection(), folder, *hlc, nowMs, device.name,
                                memory.get());
          });
      if (_closed) break;
      status.folderAvailable = result.folderAvailable;
      status.problem = result.writeError;
      status.waiting = result.changesWaiting;
      status.idTaken = result.idTaken;
      if (result.writeError) {
        // A full disk frees up, a share comes back read-write: nothing may
        // come to say so, so the changes are tried again, less often the
        // longer it lasts.
        _gather(_retryDelay);
        _retryDelay = std::min(_retryDelay * 2, kLongestRetry);
      } else {
        _retryDelay = kRetry;
      }
      if (result.folderAvailable) {
        status.devices.clear();
        status.unreadable.clear();
        status.newer.clear();
        status.impossible.clear();
        for (const auto& [device, count] : result.impossibleSessions)
          if (count > 0) status.impossible.push_back(device);
        std::vector<LiveRecord> live;
        for (const auto& other : result.others) {
          status.devices.push_back(other.device);
          if (other.unreadableFiles > 0) status.unreadable.push_back(other.device);
          if (other.newerFormat) status.newer.push_back(other.device);
          if (other.live) live.push_back(*other.live);
        }
        _takeLive(live, status);
      }
      if (result.rowsChanged > 0) {
        status.lastReceived = now;
        status.lastReceivedFrom = result.newestFrom;
        _announcing = true;
        _deps.storedSessions->announce();
        _announcing = false;
      }
    } catch (const std::exception& error) {
      if (_closed) break;
      // Said once, not at every try.
      if (_status.get().problem != error.what()) g_printerr("vimo: sync: %s\n", error.what());
      status.problem = error.what();
      // Nothing may come to start the next one (a quiet folder, no edits):
      // it is tried again after a while, from the start.
      _gather(_retryDelay);
      _retryDelay = std::min(_retryDelay * 2, kLongestRetry);
    }
    _status.set(std::move(status));
  } while (_again && !_closed);
  _running = false;
}

}  // namespace vimo
