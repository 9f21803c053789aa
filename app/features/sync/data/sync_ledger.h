#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/sync/domain/hybrid_clock.h"
#include "app/features/sync/domain/replica_state.h"
#include "app/features/sync/domain/sync_change.h"

namespace vimo {

// The local database's side of sync: the global id each project, task and
// stopped session goes by, kept in a table of its own beside the others (made
// by the first use, the file's version unchanged, so an older program opens
// it as before), and the two ways across: the local rows as change records,
// and what the devices' records show, written into the local rows. Runs on
// the database worker; each call is one transaction.
class SyncLedger {
 public:
  explicit SyncLedger(SQLite::Database& connection) : _connection(connection) {}

  // What changed here since the last records written: a put for every
  // project, task and stopped session created or edited, a removal for each
  // one deleted, and a restoration and a put for each one brought back (an
  // Undo), stamped by `clock` at `nowMs`. A row without a global id gets one
  // made from what it holds (a project's or task's name and creation time, a
  // session's times), so that the same row restored from one backup on two
  // machines is one entity, never two. Sessions are this device's.
  std::vector<SyncChange> exportChanges(HybridClock& clock, std::int64_t nowMs,
                                        const std::string& device);
  // Once those records are written where they travel: they are not made
  // again. Until then (a full disk, a folder gone), the next call makes them
  // again, and the same change twice is harmless.
  void markWritten(const std::vector<SyncChange>& changes);

  // Makes the local rows what `state` shows: adds what is missing, updates
  // what differs, deletes what was removed (a removed project's sessions stay,
  // without a project, as when it is deleted here). A project shown as another
  // of the same name is that one. Rows `state` does not know are left alone,
  // and what this writes is never sent back as this device's change.
  // Returns how many rows changed; applying the same state again changes none.
  int applyShown(const ReplicaState& state, std::int64_t nowMs);

  [[nodiscard]] std::optional<std::int64_t> localId(SyncChange::Kind kind,
                                                    const std::string& syncId);

 private:
  struct Mapping {
    std::string syncId;
    std::int64_t localId = 0;
    std::optional<std::string> agreed;
    bool removed = false;
  };
  void _ensureTable();
  // The statement for `sql`, prepared once per ledger and reset for reuse:
  // a first sync goes through each of them once per row of ten years.
  SQLite::Statement& _prepared(const char* sql);
  std::optional<Mapping> _mappingOf(SyncChange::Kind kind, std::int64_t localId);
  bool _rowExists(SyncChange::Kind kind, std::int64_t localId);
  std::string _syncIdOf(SyncChange::Kind kind, std::int64_t localId, const std::string& madeFrom);
  void _remember(SyncChange::Kind kind, const std::string& syncId, std::int64_t localId);
  // The fields a row shows, as its records carry them (without the device).
  std::optional<nlohmann::json> _rowFields(SyncChange::Kind kind, std::int64_t localId);
  void _agree(SyncChange::Kind kind, std::int64_t localId);

  SQLite::Database& _connection;
  bool _tableReady = false;
  std::map<const char*, std::unique_ptr<SQLite::Statement>> _statements;
};

}  // namespace vimo
