#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/database/change_log.h"
#include "app/features/sync/data/sql_binding.h"
#include "app/features/sync/domain/hybrid_clock.h"
#include "app/features/sync/domain/merge_plan.h"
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
  // Undo). Each change carries the stamp the change log gave it when it was
  // made (db/change_log.h), each field its own: a field the row did not
  // change keeps the stamp of the change that gave it its value. A row made
  // before the log began is stamped as of its making; a change the log did
  // not see (made by a program from before it), by `clock` at `nowMs`.
  // A row without a global id gets one made from its row id and creation
  // time, never from what it holds now: the same row restored from one
  // backup on two machines is one entity, edited or not, and a deletion of
  // it made before sync was on still reaches the other. Sessions are this
  // device's.
  //
  // Given `shown` (what the folder's records show), a row seen for the first
  // time that the folder already knows (a backup restored here, the same
  // history on another machine) is not sent as a change: the folder's
  // version, which may be newer, is the one it takes.
  std::vector<SyncChange> exportChanges(HybridClock& clock, std::int64_t nowMs,
                                        const std::string& device,
                                        const ReplicaState* shown = nullptr);
  // Once those records are written where they travel: they are not made
  // again. Until then (a full disk, a folder gone), the next call makes them
  // again, and the same change twice is harmless.
  void markWritten(const std::vector<SyncChange>& changes);
  // The folder lost what this device wrote into it: every row and every
  // removal is sent again by the next export, or by the next sync's should
  // the program end first.
  void resendEverything();
  // What this device knows that `state` (the whole folder, just read) does
  // not hold, its own or another's: sent again by the next export. The
  // folder lost it (deleted, an older copy put back, its device's files
  // gone). Returns how many entities.
  std::size_t resendWhatTheFolderLacks(const ReplicaState& state);

  // Makes the local rows what `state` shows, as planMerge (merge_plan.h)
  // decides from what the rows hold, in one transaction; what this writes is
  // never sent back as this device's change.
  // Returns how many rows changed; applying the same state again changes none.
  // Given `only`, the entities a sync changed in `state`: what they can
  // change is written, not every row again.
  // `ownDevice`: this device's name; a session its records say was tracked
  // on another is remembered as that device's.
  int applyShown(const ReplicaState& state, std::int64_t nowMs,
                 const std::set<ReplicaState::Key>* only = nullptr,
                 const std::string& ownDevice = {});

  [[nodiscard]] std::optional<std::int64_t> localId(SyncChange::Kind kind,
                                                    const std::string& syncId);

 private:
  struct Mapping {
    std::string syncId;
    std::int64_t localId = 0;
    std::optional<std::string> agreed;
    bool removed = false;
    // The stamp of each agreed field (stamps_text.h), as the records that
    // gave it said.
    std::optional<std::string> stamps;
    // The folder lost it: written again by the next export.
    bool resend = false;
  };
  // What the table holds and which local rows exist, as far as this call
  // has looked: a first sync reads it all at once (it looks up each of ten
  // years' rows several times, and a query each time cost seconds); a later
  // one asks only about the rows it touches. Every write goes to the table
  // and to this at once.
  struct Index {
    std::unordered_map<std::string, Mapping> bySyncId;
    std::unordered_set<std::string> absent;  // ids asked for and not in the table
    // Every global id of a local row, in order (the smallest names it), for
    // the rows whose ids have all been read.
    std::unordered_map<std::int64_t, std::set<std::string>> byLocalId;
    std::unordered_set<std::int64_t> rows;
    bool rowsRead = false;  // `rows` holds every row
    std::unordered_map<std::int64_t, bool> rowAsked;
  };
  void _ensureTable();
  std::optional<std::int64_t> _localIdOf(SyncChange::Kind kind, const std::string& syncId);
  // Each public call starts from what the file holds: `everything` reads
  // the whole table now, otherwise rows are read as they are asked about.
  void _begin(bool everything);
  // Every id of a local row, read if not yet.
  const std::set<std::string>& _idsOfLocal(SyncChange::Kind kind, std::int64_t localId);
  bool _complete = false;
  // Rows looked at by the last export that made changes: no longer changed
  // once the changes are written.
  std::vector<std::pair<SyncChange::Kind, std::int64_t>> _exported;
  Index& _index(SyncChange::Kind kind) { return _indexes.at(static_cast<std::size_t>(kind)); }
  // The statement for `sql`, prepared once per ledger and reset for reuse:
  // a first sync goes through each of them once per row of ten years.
  SQLite::Statement& _prepared(const char* sql);
  // The prepared statement with `values` bound in order (sql_binding.h).
  template <class... Values>
  SQLite::Statement& _bound(const char* sql, const Values&... values) {
    return _statements.bound(sql, values...);
  }
  std::optional<Mapping> _mappingOf(SyncChange::Kind kind, std::int64_t localId);
  bool _rowExists(SyncChange::Kind kind, std::int64_t localId);
  std::string _syncIdOf(SyncChange::Kind kind, std::int64_t localId, const std::string& madeFrom);
  // Maps `syncId` to `localId`, with what was last agreed (none: nothing yet).
  void _remember(SyncChange::Kind kind, const std::string& syncId, std::int64_t localId,
                 const std::optional<std::string>& agreed = std::nullopt,
                 const std::optional<std::string>& stamps = std::nullopt);
  // The global id a row's reference to a project or task goes by, if any.
  std::optional<std::string> _idOf(SyncChange::Kind kind, std::optional<std::int64_t> localId);
  // The fields a row shows, as its records carry them (without the device).
  std::optional<nlohmann::json> _rowFields(SyncChange::Kind kind, std::int64_t localId);
  nlohmann::json _sessionFields(const SQLite::Statement& row, int first);
  // The row is known to the folder: agreed on nothing yet, but not new.
  void _markSeen(SyncChange::Kind kind, std::int64_t localId);
  // The row is no longer a change of this device's to look at.
  void _clean(SyncChange::Kind kind, std::int64_t localId);
  // What a merge decides on (merge_plan.h): all of it, or what the sessions
  // `onlySessions` are here, and every project's and task's ids.
  LocalRows _localRows(const std::set<ReplicaState::Key>* onlySessions);
  // What the change log holds of a row.
  db::RowLog _logOf(SyncChange::Kind kind, std::int64_t localId);
  // Every row's log at once, for a walk of every row.
  std::optional<std::map<std::pair<std::string, std::int64_t>, db::RowLog>> _wholeLog;

  SQLite::Database& _connection;
  bool _tableReady = false;
  std::array<Index, 3> _indexes;
  StatementCache _statements{_connection};
};

}  // namespace vimo
