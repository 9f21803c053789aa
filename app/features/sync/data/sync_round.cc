#include "app/features/sync/data/sync_round.h"

#include <glib.h>

#include <stdexcept>

#include "app/features/sync/data/sync_ledger.h"
#include "app/features/sync/domain/replica_state.h"

namespace vimo {

SyncRoundResult runSyncRound(SQLite::Database& connection, SyncFolder& folder, HybridClock& clock,
                             std::int64_t nowMs, const std::string& deviceName) {
  SyncRoundResult result;
  result.folderAvailable = folder.available();
  if (!result.folderAvailable) return result;

  ReplicaState state;
  std::optional<HlcStamp> newest;
  for (auto& device : folder.readEveryDevice()) {
    const bool other = device.device != folder.deviceId();
    for (const auto& change : device.changes) {
      clock.observe(change.stamp, nowMs);
      state.apply(change);
      if (other && (!newest || *newest < change.stamp)) {
        newest = change.stamp;
        result.newestFrom = device.device;
      }
    }
    if (other) {
      device.changes.clear();  // applied; the status line needs only the counts
      result.others.push_back(std::move(device));
    }
  }

  SyncLedger ledger(connection);
  const auto changes = ledger.exportChanges(clock, nowMs, deviceName);
  if (!changes.empty()) {
    try {
      folder.write(changes);
      ledger.markWritten(changes);
      result.changesWritten = changes.size();
    } catch (const std::exception& error) {
      result.writeError = error.what();
      g_printerr("vimo: sync: %s\n", error.what());
    }
    // Shown as they are here whether or not they could be written: the rows
    // already hold them.
    for (const auto& change : changes) state.apply(change);
  }
  result.rowsChanged = ledger.applyShown(state, nowMs);
  return result;
}

}  // namespace vimo
