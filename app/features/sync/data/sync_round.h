#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/sync/data/sync_folder.h"
#include "app/features/sync/domain/hybrid_clock.h"
#include "app/features/sync/domain/replica_state.h"

namespace vimo {

// What one sync found, for the status line.
struct SyncRoundResult {
  bool folderAvailable = false;
  // Rows of the local database that changed to show the other devices' data.
  int rowsChanged = 0;
  // This device's changes written into its folder this time.
  std::size_t changesWritten = 0;
  // Why they could not be (a full disk, a read-only folder): they stay in the
  // database and are written at the next sync. How many waited this time.
  std::optional<std::string> writeError;
  std::size_t changesWaiting = 0;
  // The other device whose newest change is the newest of all read.
  std::optional<std::string> newestFrom;
  // Every other device found in the folder: its files, and what could not be read.
  std::vector<SyncFolder::DeviceData> others;
  // Devices (by id) whose records held sessions that cannot be right, left
  // out: every such session read so far, this device's own folder included.
  std::map<std::string, std::size_t> impossibleSessions;
  // This device's own folder holds change files it never wrote: another
  // device goes by the same id. Nothing of this device's was written.
  bool idTaken = false;
  // Files this device wrote were gone from its folder: its history was
  // written again.
  bool healed = false;
};

// What one device's syncs keep between them, on the database worker: every
// record read so far, shown as one state, and which files it came from. A
// sync then reads only the files that are new, and writes into the local
// rows only what they change. Empty: the next sync reads everything.
struct SyncRoundMemory {
  ReplicaState state;
  SyncFolder::ReadMarks marks;
  std::map<std::string, std::size_t> impossibleSessions;
};

// One sync, on the database worker: this device's changes since the last
// sync go into its folder, then the local rows show what every device's
// records in the folder show (this device's own among them, so a change
// made here is never undone by an older one from elsewhere). A folder that
// is not there changes nothing: tracking goes on locally and the next sync
// catches up. `clock` is this device's (named by its folder's id), kept
// between syncs; it learns every stamp read, so what is changed here next is
// ordered after it. `deviceName` is what sessions tracked here are marked with.
// With `memory`, the sync starts from what earlier syncs read; a sync that
// fails part-way leaves it empty.
SyncRoundResult runSyncRound(SQLite::Database& connection, SyncFolder& folder, HybridClock& clock,
                             std::int64_t nowMs, const std::string& deviceName,
                             SyncRoundMemory* memory = nullptr);

}  // namespace vimo
