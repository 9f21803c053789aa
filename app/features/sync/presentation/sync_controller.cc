/*
 * Runs sync rounds on the database worker and publishes what they found as a status. Stored
 * changes and folder events go to _gather(), whose timer starts syncNow(); direct calls skip the
 * timer. _running and _again keep rounds from overlapping, and _closed stops the loop once the
 * worker returns.
 */
#include "app/features/sync/presentation/sync_controller.h"

#include "app/core/async/fire_and_forget.h"
#include "app/features/sync/data/sync_round.h"

namespace vimo {

// _hlc reads the id from _device, not from the moved parameter, so _device must stay declared
// before _hlc.
SyncController::SyncController(Dependencies dependencies, Device device)
    : _deps(std::move(dependencies)), _device(std::move(device)), _hlc(_device.id) {}

void SyncController::onInit() {
  _localChanges.emplace(_deps.storedSessions->subscribe([this] {
    // Announcing received rows reaches this subscription too; without the flag, a sync would set
    // off another.
    if (!_announcing) _gather();
  }));
  if (_deps.watch) _watch = _deps.watch(_device.folder, [this] { _gather(); });
  _gather();
}

void SyncController::onClose() {
  _closed = true;
  _localChanges.reset();
  _watch.reset();
  _gathering.reset();
}

void SyncController::_gather() {
  if (_closed) return;
  // A burst (a file per device landing at once, several edits) is one sync.
  _gathering = _deps.timers->oneShot(
      kGather, [this] { async::startWithoutWaiting(syncNow(), "syncing with the sync folder"); });
}

async::Task<void> SyncController::syncNow() {
  // Keeps the controller, and the _hlc the worker points to, alive until the round ends.
  auto self = shared_from_this();
  if (_running) {
    // Several calls during a round set the same flag, so they add one more round between them.
    _again = true;
    co_return;
  }
  _running = true;
  do {
    _again = false;
    const auto now = _deps.clock->now();
    // Starts from the previous status, so an unavailable folder leaves the last known devices
    // listed.
    auto status = _status.get();
    status.synced = true;
    try {
      // The clock is this controller's; only one sync uses it at a time.
      const auto result = co_await _deps.database->run(
          [device = _device, hlc = &_hlc,
           nowMs = now.millisecondsSinceEpoch()](db::SqlSession& session) {
            SyncFolder folder(device.folder, device.id);
            return runSyncRound(session.connection(), folder, *hlc, nowMs, device.name);
          });
      if (_closed) break;
      status.folderAvailable = result.folderAvailable;
      status.problem = result.writeError;
      if (result.folderAvailable) {
        status.devices.clear();
        status.unreadable.clear();
        status.newer.clear();
        for (const auto& other : result.others) {
          status.devices.push_back(other.device);
          if (other.unreadableFiles > 0) status.unreadable.push_back(other.device);
          if (other.newerFormat) status.newer.push_back(other.device);
        }
      }
      if (result.rowsChanged > 0) {
        status.lastReceived = now;
        _announcing = true;
        _deps.storedSessions->announce();
        _announcing = false;
      }
    } catch (const std::exception& error) {
      if (_closed) break;
      status.problem = error.what();
    }
    _status.set(std::move(status));
  } while (_again && !_closed);
  _running = false;
}

}  // namespace vimo
