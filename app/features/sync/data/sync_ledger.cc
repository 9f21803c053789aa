#include "app/features/sync/data/sync_ledger.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <glib.h>

#include <algorithm>
#include <map>

#include "app/core/utils/valid_utf8.h"
#include "app/database/target_relinks.h"
#include "app/features/sync/data/merge_plan_writer.h"
#include "app/features/sync/domain/field_stamps.h"
#include "app/features/sync/domain/merge_plan.h"
#include "app/features/sync/domain/session_record_words.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {
namespace {

using Kind = SyncChange::Kind;

// The key is the kind and the global id together, so several ids can lead to one local row, but
// one id leads to one row. `agreed` is NULL while nothing is settled, and `removed` is 1 once a
// removal has been written. The names in the CHECK must match those of kindName, or inserts fail.
const char* const kCreateSyncIds =
    "CREATE TABLE IF NOT EXISTS \"sync_ids\" (\"kind\" TEXT NOT NULL CHECK (\"kind\" IN "
    "('project', 'task', 'session')), \"sync_id\" TEXT NOT NULL, \"local_id\" INTEGER NOT NULL, "
    "\"agreed\" TEXT NULL, \"removed\" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (\"kind\", "
    "\"sync_id\"));";
// Serves _mappingOf, which looks up by local row and takes the smallest sync_id: the index holds
// them in that order, so no sort is needed.
const char* const kIndexLocal =
    "CREATE INDEX IF NOT EXISTS \"sync_ids_local\" ON \"sync_ids\" (\"kind\", \"local_id\", "
    "\"sync_id\");";

// The device each session from elsewhere was tracked on, by the name its
// records give; a session without a row here was tracked on this device.
const char* const kCreateSessionDevices =
    "CREATE TABLE IF NOT EXISTS \"sync_session_devices\" (\"local_id\" INTEGER NOT NULL PRIMARY "
    "KEY, \"device\" TEXT NOT NULL);";

// A global id made from what a row holds: the same row on two machines (one
// backup restored on both) gets the same id.
std::string contentId(Kind kind, const std::string& madeFrom) {
  // The kind goes in as well, so a project and a task made from the same text get different
  // digests.
  const std::string text = std::string(kindName(kind)) + "\n" + madeFrom;
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(),
                                                static_cast<gssize>(text.size()));
  // The kind's first letter, a dash and the first 24 hex digits make 26 characters; a project's id
  // starts with "p-". The digest is GLib's allocation, so its text is copied before g_free.
  std::string id = std::string(1, kindName(kind)[0]) + "-" + std::string(digest, 24);
  g_free(digest);
  return id;
}

}  // namespace

void SyncLedger::_ensureTable() {
  if (_tableReady) return;
  db::ensureChangeLog(_connection);
  _connection.exec(kCreateSyncIds);
  _connection.exec(kIndexLocal);
  _connection.exec(kCreateSessionDevices);
  // When this device brought an entity back (an Undo of its removal).
  _connection.exec(
      "CREATE TABLE IF NOT EXISTS \"sync_restored\" (\"kind\" TEXT NOT NULL, \"sync_id\" TEXT "
      "NOT NULL, \"stamp\" TEXT NOT NULL, PRIMARY KEY (\"kind\", \"sync_id\")) WITHOUT ROWID;");
  // When each agreed field got its value; none before stamps were kept.
  SQLite::Statement columns(_connection, "PRAGMA table_info(\"sync_ids\");");
  std::set<std::string> have;
  while (columns.executeStep()) have.insert(columns.getColumn(1).getString());
  if (have.count("stamps") == 0)
    _connection.exec("ALTER TABLE \"sync_ids\" ADD COLUMN \"stamps\" TEXT NULL;");
  // To be written again, the folder having lost it: what was agreed is kept,
  // so a value the row took since is not sent with the stamp of the one
  // before it.
  if (have.count("resend") == 0)
    _connection.exec("ALTER TABLE \"sync_ids\" ADD COLUMN \"resend\" INTEGER NOT NULL DEFAULT 0;");
  _tableReady = true;
}

void SyncLedger::_begin(bool everything) {
  _ensureTable();
  for (auto& index : _indexes) index = Index{};
  _complete = everything;
  if (!everything) return;
  SQLite::Statement all(
      _connection,
      "SELECT kind, sync_id, local_id, agreed, removed, stamps, resend FROM sync_ids;");
  while (all.executeStep()) {
    const std::string kind = all.getColumn(0).getString();
    auto& index = _index(kind == "project" ? Kind::project
                         : kind == "task"  ? Kind::task
                                           : Kind::session);
    Mapping mapping;
    mapping.syncId = all.getColumn(1).getString();
    mapping.localId = all.getColumn(2).getInt64();
    if (!all.getColumn(3).isNull()) mapping.agreed = all.getColumn(3).getString();
    mapping.removed = all.getColumn(4).getInt() != 0;
    if (!all.getColumn(5).isNull()) mapping.stamps = all.getColumn(5).getString();
    mapping.resend = all.getColumn(6).getInt() != 0;
    index.byLocalId[mapping.localId].insert(mapping.syncId);
    index.bySyncId.emplace(mapping.syncId, std::move(mapping));
  }
}

SQLite::Statement& SyncLedger::_prepared(const char* sql) { return _statements.prepared(sql); }

std::optional<std::int64_t> SyncLedger::localId(Kind kind, const std::string& syncId) {
  _begin(false);
  return _localIdOf(kind, syncId);
}

std::optional<std::int64_t> SyncLedger::_localIdOf(Kind kind, const std::string& syncId) {
  auto& index = _index(kind);
  const auto found = index.bySyncId.find(syncId);
  if (found != index.bySyncId.end()) return found->second.localId;
  if (_complete || index.absent.count(syncId) != 0) return std::nullopt;
  auto& query = _bound(
      "SELECT local_id, agreed, removed, stamps, resend FROM sync_ids WHERE kind = ? AND "
      "sync_id "
      "= ?;",
      kindName(kind), syncId);
  if (!query.executeStep()) {
    index.absent.insert(syncId);
    return std::nullopt;
  }
  Mapping mapping;
  mapping.syncId = syncId;
  mapping.localId = query.getColumn(0).getInt64();
  if (!query.getColumn(1).isNull()) mapping.agreed = query.getColumn(1).getString();
  mapping.removed = query.getColumn(2).getInt() != 0;
  if (!query.getColumn(3).isNull()) mapping.stamps = query.getColumn(3).getString();
  mapping.resend = query.getColumn(4).getInt() != 0;
  const auto local = mapping.localId;
  index.bySyncId.emplace(syncId, std::move(mapping));
  return local;
}

const std::set<std::string>& SyncLedger::_idsOfLocal(Kind kind, std::int64_t localId) {
  auto& index = _index(kind);
  const auto known = index.byLocalId.find(localId);
  if (known != index.byLocalId.end()) return known->second;
  auto& ids = index.byLocalId[localId];
  if (_complete) return ids;
  auto& query = _bound(
      "SELECT sync_id, agreed, removed, stamps, resend FROM sync_ids WHERE kind = ? AND "
      "local_id "
      "= ?;",
      kindName(kind), localId);
  while (query.executeStep()) {
    Mapping mapping;
    mapping.syncId = query.getColumn(0).getString();
    mapping.localId = localId;
    if (!query.getColumn(1).isNull()) mapping.agreed = query.getColumn(1).getString();
    mapping.removed = query.getColumn(2).getInt() != 0;
    if (!query.getColumn(3).isNull()) mapping.stamps = query.getColumn(3).getString();
    mapping.resend = query.getColumn(4).getInt() != 0;
    ids.insert(mapping.syncId);
    index.absent.erase(mapping.syncId);
    index.bySyncId.insert_or_assign(mapping.syncId, std::move(mapping));
  }
  return ids;
}

void SyncLedger::_remember(Kind kind, const std::string& syncId, std::int64_t localId,
                           const std::optional<std::string>& agreed,
                           const std::optional<std::string>& stamps) {
  // Read first, so what the table held before is known to the index.
  _localIdOf(kind, syncId);
  _idsOfLocal(kind, localId);
  auto& insert = _bound(
      "INSERT OR REPLACE INTO sync_ids (kind, sync_id, local_id, agreed, "
      "removed, stamps) VALUES (?, ?, ?, ?, 0, ?);",
      kindName(kind), syncId, localId, agreed, stamps);
  insert.exec();
  auto& index = _index(kind);
  const auto before = index.bySyncId.find(syncId);
  if (before != index.bySyncId.end()) {
    const auto ids = index.byLocalId.find(before->second.localId);
    if (ids != index.byLocalId.end()) ids->second.erase(syncId);
  }
  index.absent.erase(syncId);
  index.bySyncId.insert_or_assign(syncId, Mapping{syncId, localId, agreed, false, stamps});
  index.byLocalId[localId].insert(syncId);
}

std::optional<SyncLedger::Mapping> SyncLedger::_mappingOf(Kind kind, std::int64_t localId) {
  // The smallest id first: a row that other devices' projects of its name
  // were folded into answers to several, and always names itself the same.
  const auto& ids = _idsOfLocal(kind, localId);
  if (ids.empty()) return std::nullopt;
  return _index(kind).bySyncId.at(*ids.begin());
}

bool SyncLedger::_rowExists(Kind kind, std::int64_t localId) {
  auto& index = _index(kind);
  if (index.rowsRead) return index.rows.count(localId) != 0;
  if (const auto asked = index.rowAsked.find(localId); asked != index.rowAsked.end())
    return asked->second;
  if (_complete) {
    // Most rows will be asked about: all of them are read at once.
    const char* sql = kind == Kind::project ? "SELECT id FROM projects;"
                      : kind == Kind::task
                          ? "SELECT id FROM tasks;"
                          : "SELECT id FROM work_sessions WHERE ended_at IS NOT NULL;";
    SQLite::Statement rows(_connection, sql);
    while (rows.executeStep()) index.rows.insert(rows.getColumn(0).getInt64());
    for (const auto& [id, exists] : index.rowAsked) {
      if (exists)
        index.rows.insert(id);
      else
        index.rows.erase(id);
    }
    index.rowsRead = true;
    return index.rows.count(localId) != 0;
  }
  auto& query = _bound(kind == Kind::project ? "SELECT 1 FROM projects WHERE id = ?;"
                       : kind == Kind::task
                           ? "SELECT 1 FROM tasks WHERE id = ?;"
                           : "SELECT 1 FROM work_sessions WHERE id = ? AND ended_at IS NOT NULL;",
                       localId);
  const bool exists = query.executeStep();
  index.rowAsked[localId] = exists;
  return exists;
}

std::string SyncLedger::_syncIdOf(Kind kind, std::int64_t localId, const std::string& madeFrom) {
  if (const auto mapping = _mappingOf(kind, localId)) return mapping->syncId;
  for (int n = 1;; ++n) {
    const std::string id = contentId(kind, n == 1 ? madeFrom : madeFrom + "\n" + std::to_string(n));
    const auto holder = _localIdOf(kind, id);
    if (!holder) {
      _remember(kind, id, localId);
      return id;
    }
    // The row this id named is gone here and the same row is back (an Undo
    // that put it back under a new number): the same entity, restored.
    if (!_rowExists(kind, *holder)) {
      const auto& before = _index(kind).bySyncId.at(id);
      const auto agreed = before.agreed;
      const auto stamps = before.stamps;
      const bool removed = before.removed;
      const bool resend = before.resend;
      _remember(kind, id, localId, agreed, stamps);
      if (removed || resend) {
        _bound("UPDATE sync_ids SET removed = ?, resend = ? WHERE kind = ? AND sync_id = ?;",
               removed, resend, kindName(kind), id)
            .exec();
        _index(kind).bySyncId.at(id).removed = removed;
        _index(kind).bySyncId.at(id).resend = resend;
      }
      return id;
    }
    // Otherwise two rows hold the same (two sessions of identical times): they stay two.
  }
}

std::optional<std::string> SyncLedger::_idOf(Kind kind, std::optional<std::int64_t> localId) {
  if (!localId) return std::nullopt;
  // The smallest of its ids, as _mappingOf names it, without copying the rest.
  const auto& ids = _idsOfLocal(kind, *localId);
  if (ids.empty()) return std::nullopt;
  return *ids.begin();
}

namespace {

std::optional<std::int64_t> optionalId(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

}  // namespace

// Columns from `first`: started_at, ended_at, active_ms, idle_ms,
// project_id, task_id, note, tags.
nlohmann::json SyncLedger::_sessionFields(const SQLite::Statement& row, int first) {
  nlohmann::json fields{{"started_ms", row.getColumn(first).getInt64()},
                        {"ended_ms", row.getColumn(first + 1).getInt64()},
                        {"active_ms", row.getColumn(first + 2).getInt64()},
                        {"idle_ms", row.getColumn(first + 3).getInt64()}};
  if (const auto id = _idOf(Kind::project, optionalId(row.getColumn(first + 4))))
    fields["project"] = *id;
  if (const auto id = _idOf(Kind::task, optionalId(row.getColumn(first + 5)))) fields["task"] = *id;
  addWords(fields, SessionWords{validUtf8(row.getColumn(first + 6).getString()),
                                tagsFromColumn(row.getColumn(first + 7).getString())});
  return fields;
}

std::optional<nlohmann::json> SyncLedger::_rowFields(Kind kind, std::int64_t localId) {
  switch (kind) {
    case Kind::project: {
      auto& row = _bound("SELECT name, archived FROM projects WHERE id = ?;", localId);
      if (!row.executeStep()) return std::nullopt;
      return nlohmann::json{{"name", validUtf8(row.getColumn(0).getString())},
                            {"archived", row.getColumn(1).getInt64() != 0}};
    }
    case Kind::task: {
      auto& row = _bound("SELECT project_id, name, archived FROM tasks WHERE id = ?;", localId);
      if (!row.executeStep()) return std::nullopt;
      nlohmann::json fields{{"name", validUtf8(row.getColumn(1).getString())},
                            {"archived", row.getColumn(2).getInt64() != 0}};
      if (const auto project = _idOf(Kind::project, optionalId(row.getColumn(0))))
        fields["project"] = *project;
      return fields;
    }
    case Kind::session: {
      auto& row = _bound(
          "SELECT started_at, ended_at, active_ms, idle_ms, project_id, task_id, note, tags "
          "FROM work_sessions WHERE id = ? AND ended_at IS NOT NULL;",
          localId);
      if (!row.executeStep()) return std::nullopt;
      return _sessionFields(row, 0);
    }
  }
  return std::nullopt;
}

void SyncLedger::_markSeen(Kind kind, std::int64_t localId) {
  auto& seen =
      _bound("UPDATE sync_ids SET agreed = '' WHERE kind = ? AND local_id = ? AND agreed IS NULL;",
             kindName(kind), localId);
  seen.exec();
  auto& index = _index(kind);
  for (const auto& id : _idsOfLocal(kind, localId)) {
    auto& mapping = index.bySyncId.at(id);
    if (!mapping.agreed) mapping.agreed = std::string();
  }
}

void SyncLedger::_clean(Kind kind, std::int64_t localId) {
  _bound("DELETE FROM sync_dirty WHERE kind = ? AND local_id = ?;", kindName(kind), localId).exec();
  _bound("DELETE FROM sync_log WHERE kind = ? AND local_id = ?;", kindName(kind), localId).exec();
  if (_wholeLog) _wholeLog->erase({kindName(kind), localId});
}

db::RowLog SyncLedger::_logOf(Kind kind, std::int64_t localId) {
  if (_wholeLog) {
    const auto found = _wholeLog->find({kindName(kind), localId});
    return found != _wholeLog->end() ? found->second : db::RowLog{};
  }
  db::RowLog log;
  auto& rows = _bound(
      "SELECT field, wall_ms, counter, made_ms FROM sync_log WHERE kind = ? AND local_id = ?;",
      kindName(kind), localId);
  while (rows.executeStep()) {
    log[rows.getColumn(0).getString()] = db::LoggedStamp{
        rows.getColumn(1).getInt64(), static_cast<std::uint32_t>(rows.getColumn(2).getInt64()),
        rows.getColumn(3).isNull() ? std::nullopt
                                   : std::optional<std::int64_t>(rows.getColumn(3).getInt64())};
  }
  return log;
}

namespace {

// A stopped session as the export reads it.
const char* const kEverySession =
    "SELECT id, started_at, ended_at, active_ms, idle_ms, project_id, task_id, note, tags, "
    "created_at FROM work_sessions WHERE ended_at IS NOT NULL ORDER BY id;";
const char* const kSessionById =
    "SELECT id, started_at, ended_at, active_ms, idle_ms, project_id, task_id, note, tags, "
    "created_at FROM work_sessions WHERE ended_at IS NOT NULL AND id = ?;";

Kind kindOf(const std::string& name) {
  return name == "project" ? Kind::project : name == "task" ? Kind::task : Kind::session;
}

}  // namespace

std::vector<SyncChange> SyncLedger::exportChanges(HybridClock& clock, std::int64_t nowMs,
                                                  const std::string& device,
                                                  const ReplicaState* shown) {
  _ensureTable();
  const bool everything = !db::everyRowSeen(_connection);
  _begin(everything);
  SQLite::Transaction transaction(_connection);
  std::vector<SyncChange> changes;
  _exported.clear();
  _wholeLog.reset();
  if (everything) {
    // Most rows are looked at: the whole log is read at once.
    _wholeLog.emplace();
    SQLite::Statement rows(
        _connection, "SELECT kind, local_id, field, wall_ms, counter, made_ms FROM sync_log;");
    while (rows.executeStep()) {
      (*_wholeLog)[{rows.getColumn(0).getString(),
                    rows.getColumn(1).getInt64()}][rows.getColumn(2).getString()] = db::LoggedStamp{
          rows.getColumn(3).getInt64(), static_cast<std::uint32_t>(rows.getColumn(4).getInt64()),
          rows.getColumn(5).isNull() ? std::nullopt
                                     : std::optional<std::int64_t>(rows.getColumn(5).getInt64())};
    }
  }
  const std::string& ownId = clock.last().device;
  auto logged = [&](const db::LoggedStamp& stamp) {
    return HlcStamp{stamp.wallMs, stamp.counter, ownId};
  };
  // `fields`: what the row holds now, as its records carry it; `madeMs`:
  // when the row was made.
  // One id's put (and restoration) for a row: false when it has nothing
  // new. `rowFields`: what the row holds now, as its records carry it;
  // `madeMs`: when the row was made.
  auto recordOne = [&](Kind kind, std::int64_t local, const Mapping& mapping,
                       const nlohmann::json& rowFields, std::int64_t madeMs) -> bool {
    if (shown != nullptr && !mapping.agreed && !mapping.removed) {
      const auto known = shown->entities().find({kind, mapping.syncId});
      if (known != shown->entities().end() && known->second.known()) {
        // Seen, though agreed on nothing yet: the row takes the folder's
        // version below, and is agreed once it has; a row that already held
        // it goes once more, unchanged, when next edited or read whole.
        _markSeen(kind, local);
        return false;
      }
    }
    nlohmann::json fields = rowFields;
    if (!mapping.removed && !mapping.resend && mapping.agreed == fields.dump()) return false;
    const auto log = _logOf(kind, local);
    std::map<std::string, HlcStamp> stamps;
    for (const auto& [group, stamp] : log) stamps.emplace(group, logged(stamp));
    if (mapping.removed) {
      const auto putBack = stamps.find("*");
      changes.push_back(SyncChange{kind, mapping.syncId, SyncChange::Op::restore,
                                   putBack != stamps.end() ? putBack->second : clock.stamp(nowMs),
                                   nlohmann::json::object()});
    } else if (!mapping.agreed || mapping.resend) {
      // Sent again: brought back here after a removal, it says so again.
      auto& restored = _bound("SELECT stamp FROM sync_restored WHERE kind = ? AND sync_id = ?;",
                              kindName(kind), mapping.syncId);
      HlcStamp when;
      if (restored.executeStep() && HlcStamp::parse(restored.getColumn(0).getString(), when)) {
        when.device = ownId;
        changes.push_back(SyncChange{kind, mapping.syncId, SyncChange::Op::restore, when,
                                     nlohmann::json::object()});
      }
    }
    std::optional<nlohmann::json> agreed;
    if (mapping.agreed && !mapping.agreed->empty())
      agreed = nlohmann::json::parse(*mapping.agreed, nullptr, false);
    const auto agreedStamps =
        mapping.stamps ? FieldStamps::parse(*mapping.stamps) : std::optional<FieldStamps>();
    const std::string kindText = kindName(kind);
    FieldsToStamp row;
    row.now = &fields;
    row.agreed = agreed && agreed->is_object() && !mapping.removed ? &*agreed : nullptr;
    row.logged = std::move(stamps);
    row.groupOf = [&kindText](const std::string& field) {
      return std::string(db::fieldGroupOf(kindText, field));
    };
    row.allFields = db::fieldsOf(kindText);
    row.agreedStamps = agreedStamps ? &*agreedStamps : nullptr;
    row.made = HlcStamp{madeMs, 0, ownId};
    row.unlogged = [&] { return clock.stamp(nowMs); };
    auto stamped = stampFields(row);
    if (kind == Kind::session) {
      // Sent by whichever device edits it, a session still names the one
      // it was tracked on, as of its making.
      auto& tracked = _bound("SELECT device FROM sync_session_devices WHERE local_id = ?;", local);
      fields["device"] = tracked.executeStep() ? tracked.getColumn(0).getString() : device;
      const auto& since = agreedStamps ? agreedStamps->of("device") : row.made;
      if (since != stamped.common) stamped.own.insert_or_assign("device", since);
    }
    changes.push_back(SyncChange{kind, mapping.syncId, SyncChange::Op::put, stamped.common,
                                 std::move(fields), std::move(stamped.own)});
    return true;
  };
  // A row that other devices' same-named projects or tasks were folded into
  // goes by each of their ids: a change of it is a change of each, so that a
  // rename here renames the one project every device shows.
  auto record = [&](Kind kind, std::int64_t local, const nlohmann::json& rowFields,
                    std::int64_t madeMs) {
    const auto ids = _idsOfLocal(kind, local);
    bool sent = false;
    for (const auto& id : ids) {
      const Mapping mapping = _index(kind).bySyncId.at(id);
      sent = recordOne(kind, local, mapping, rowFields, madeMs) || sent;
    }
    if (sent) _exported.emplace_back(kind, local);
  };
  // A row without a global id is named by its number and its making, which
  // an edit does not change.
  auto madeFrom = [](std::int64_t local, std::int64_t createdAt) {
    return std::to_string(local) + "\n" + std::to_string(createdAt);
  };
  auto project = [&](std::int64_t local, const std::string& name, std::int64_t createdAt,
                     bool archived) {
    _syncIdOf(Kind::project, local, madeFrom(local, createdAt));
    record(Kind::project, local, nlohmann::json{{"name", name}, {"archived", archived}}, createdAt);
  };
  auto task = [&](std::int64_t local, std::int64_t projectId, const std::string& name,
                  std::int64_t createdAt, bool archived) {
    const auto owner = _mappingOf(Kind::project, projectId);
    if (!owner) return;  // a task without its project shows nowhere
    _syncIdOf(Kind::task, local, madeFrom(local, createdAt));
    record(Kind::task, local,
           nlohmann::json{{"name", name}, {"archived", archived}, {"project", owner->syncId}},
           createdAt);
  };
  // Columns: id, started_at, ended_at, active_ms, idle_ms, project_id,
  // task_id, note, tags, created_at.
  auto session = [&](const SQLite::Statement& row) {
    const auto local = row.getColumn(0).getInt64();
    const auto createdAt = row.getColumn(9).getInt64();
    _syncIdOf(Kind::session, local, madeFrom(local, createdAt));
    record(Kind::session, local, _sessionFields(row, 1), createdAt);
  };
  // A row gone here: `deleted`, what the log says of its deletion.
  auto removal = [&](Kind kind, const std::string& syncId, const db::LoggedStamp* deleted) {
    changes.push_back(SyncChange{kind, syncId, SyncChange::Op::remove,
                                 deleted != nullptr ? logged(*deleted) : clock.stamp(nowMs),
                                 nlohmann::json::object()});
  };
  // The ids a row gone here went by and what the log says of it, for the
  // removals to send: with none, when the log saw it deleted, the id it
  // would have had (a row of a history kept apart before sync).
  struct Gone {
    Kind kind;
    std::int64_t local;
    std::vector<std::string> ids;
    std::optional<db::LoggedStamp> deleted;
  };
  auto gone = [&](Kind kind, std::int64_t local) {
    Gone row{kind, local, {}, std::nullopt};
    const auto log = _logOf(kind, local);
    if (const auto found = log.find("-"); found != log.end()) row.deleted = found->second;
    for (const auto& id : _idsOfLocal(kind, local)) {
      const auto& mapping = _index(kind).bySyncId.at(id);
      if (mapping.removed) continue;
      row.ids.push_back(id);
      // Sent again (the folder lost it): as of when it was made.
      if (!row.deleted && mapping.stamps && (!mapping.agreed || mapping.resend)) {
        if (const auto stamps = FieldStamps::parse(*mapping.stamps))
          row.deleted = db::LoggedStamp{stamps->common.wallMs, stamps->common.counter, {}};
      }
    }
    if (_idsOfLocal(kind, local).empty() && row.deleted && row.deleted->madeMs) {
      const auto id = contentId(kind, madeFrom(local, *row.deleted->madeMs));
      if (!_localIdOf(kind, id)) row.ids.push_back(id);
    }
    return row;
  };
  std::vector<Gone> removals;

  if (everything) {
    SQLite::Statement projects(_connection,
                               "SELECT id, name, created_at, archived FROM projects ORDER BY id;");
    while (projects.executeStep()) {
      project(projects.getColumn(0).getInt64(), validUtf8(projects.getColumn(1).getString()),
              projects.getColumn(2).getInt64(), projects.getColumn(3).getInt64() != 0);
    }
    SQLite::Statement tasks(
        _connection, "SELECT id, project_id, name, created_at, archived FROM tasks ORDER BY id;");
    while (tasks.executeStep()) {
      task(tasks.getColumn(0).getInt64(), tasks.getColumn(1).getInt64(),
           validUtf8(tasks.getColumn(2).getString()), tasks.getColumn(3).getInt64(),
           tasks.getColumn(4).getInt64() != 0);
    }
    SQLite::Statement sessions(_connection, kEverySession);
    while (sessions.executeStep()) session(sessions);
    // Rows deleted here (a project deleted, a session deleted in History),
    // and rows the log saw deleted before they had an id.
    SQLite::Statement deleted(
        _connection,
        "SELECT DISTINCT kind, local_id FROM (SELECT kind, local_id FROM sync_ids WHERE removed = "
        "0 AND ((kind = 'project' AND local_id NOT IN (SELECT id FROM projects)) OR (kind = "
        "'task' AND local_id NOT IN (SELECT id FROM tasks)) OR (kind = 'session' AND local_id NOT "
        "IN (SELECT id FROM work_sessions WHERE ended_at IS NOT NULL))) UNION SELECT kind, "
        "local_id FROM sync_log WHERE field = '-') ORDER BY kind, local_id;");
    while (deleted.executeStep()) {
      auto row = gone(kindOf(deleted.getColumn(0).getString()), deleted.getColumn(1).getInt64());
      if (!row.ids.empty()) removals.push_back(std::move(row));
    }
  } else {
    // The rows changed since, projects first: tasks and sessions refer to them.
    std::vector<std::pair<Kind, std::int64_t>> dirty;
    {
      SQLite::Statement rows(
          _connection,
          "SELECT kind, local_id FROM sync_dirty ORDER BY CASE kind WHEN 'project' THEN 0 WHEN "
          "'task' THEN 1 ELSE 2 END, local_id;");
      while (rows.executeStep())
        dirty.emplace_back(kindOf(rows.getColumn(0).getString()), rows.getColumn(1).getInt64());
    }
    for (const auto& [kind, local] : dirty) {
      bool exists = false;
      if (kind == Kind::project) {
        auto& row = _bound("SELECT name, created_at, archived FROM projects WHERE id = ?;", local);
        if ((exists = row.executeStep()))
          project(local, validUtf8(row.getColumn(0).getString()), row.getColumn(1).getInt64(),
                  row.getColumn(2).getInt64() != 0);
      } else if (kind == Kind::task) {
        auto& row =
            _bound("SELECT project_id, name, created_at, archived FROM tasks WHERE id = ?;", local);
        if ((exists = row.executeStep()))
          task(local, row.getColumn(0).getInt64(), validUtf8(row.getColumn(1).getString()),
               row.getColumn(2).getInt64(), row.getColumn(3).getInt64() != 0);
      } else {
        auto& row = _bound(kSessionById, local);
        if ((exists = row.executeStep())) session(row);
      }
      if (exists) continue;
      auto row = gone(kind, local);
      if (!row.ids.empty()) removals.push_back(std::move(row));
    }
  }
  // Each id a row went by is removed, in the order of kind and id.
  std::vector<std::tuple<std::string, std::string, const Gone*>> ordered;
  for (const auto& row : removals) {
    for (const auto& id : row.ids) ordered.emplace_back(kindName(row.kind), id, &row);
    _exported.emplace_back(row.kind, row.local);
  }
  std::sort(ordered.begin(), ordered.end());
  for (const auto& [kind, id, row] : ordered)
    removal(row->kind, id, row->deleted ? &*row->deleted : nullptr);
  // What changed nothing is looked at no more; what did, once written.
  const std::set<std::pair<Kind, std::int64_t>> exported(_exported.begin(), _exported.end());
  if (everything) {
    _connection.exec("DELETE FROM sync_dirty;");
    for (const auto& [kind, local] : exported) {
      _bound("INSERT OR IGNORE INTO sync_dirty (kind, local_id) VALUES (?, ?);", kindName(kind),
             local)
          .exec();
    }
    // Their stamps are kept until they are written; the rest are spent.
    _connection.exec(
        "DELETE FROM sync_log WHERE NOT EXISTS (SELECT 1 FROM sync_dirty d WHERE d.kind = "
        "sync_log.kind AND d.local_id = sync_log.local_id);");
    // Every row was looked at: from now on the log names the changed ones.
    db::markEveryRowSeen(_connection);
  } else {
    SQLite::Statement rows(_connection, "SELECT kind, local_id FROM sync_dirty;");
    std::vector<std::pair<Kind, std::int64_t>> looked;
    while (rows.executeStep())
      looked.emplace_back(kindOf(rows.getColumn(0).getString()), rows.getColumn(1).getInt64());
    for (const auto& [kind, local] : looked) {
      if (exported.count({kind, local}) == 0) _clean(kind, local);
    }
  }
  _wholeLog.reset();
  transaction.commit();
  if (changes.empty()) _exported.clear();
  return changes;
}

void SyncLedger::resendEverything() {
  _ensureTable();
  // Kept in the tables, in one transaction, not in this object: should the
  // program end before the rows are written again, the next sync sends them.
  SQLite::Transaction transaction(_connection);
  _connection.exec("UPDATE sync_ids SET resend = 1, removed = 0;");
  _connection.exec(
      "INSERT OR IGNORE INTO sync_dirty (kind, local_id) SELECT kind, local_id FROM sync_ids;");
  transaction.commit();
}

std::size_t SyncLedger::resendWhatTheFolderLacks(const ReplicaState& state) {
  _ensureTable();
  SQLite::Transaction transaction(_connection);
  std::vector<std::tuple<std::string, std::string, std::int64_t, bool>> lacking;
  {
    SQLite::Statement all(_connection, "SELECT kind, sync_id, local_id, removed FROM sync_ids;");
    while (all.executeStep()) {
      const std::string kind = all.getColumn(0).getString();
      const std::string id = all.getColumn(1).getString();
      const bool removed = all.getColumn(3).getInt() != 0;
      const auto known = state.entities().find({kindOf(kind), id});
      const bool there = known != state.entities().end() &&
                         (removed ? known->second.removedAt.has_value() : known->second.known());
      if (!there) lacking.emplace_back(kind, id, all.getColumn(2).getInt64(), removed);
    }
  }
  for (const auto& [kind, id, local, removed] : lacking) {
    // Sent again as when the folder lost this device's own files: its fields
    // with the stamps they were agreed with, or its removal.
    _bound("UPDATE sync_ids SET resend = 1, removed = 0 WHERE kind = ? AND sync_id = ?;", kind, id)
        .exec();
    _bound("INSERT OR IGNORE INTO sync_dirty (kind, local_id) VALUES (?, ?);", kind, local).exec();
  }
  transaction.commit();
  return lacking.size();
}

void SyncLedger::markWritten(const std::vector<SyncChange>& changes) {
  _ensureTable();
  SQLite::Transaction transaction(_connection);
  for (const auto& change : changes) {
    if (change.op == SyncChange::Op::restore) {
      // Kept, so that the history sent again after the folder lost it
      // still says the entity was brought back after its removal.
      _bound("INSERT OR REPLACE INTO sync_restored (kind, sync_id, stamp) VALUES (?, ?, ?);",
             kindName(change.kind), change.id, change.stamp.text())
          .exec();
      continue;  // its put follows
    }
    // A put agrees on its fields, with their stamps; a delete leaves nothing
    // agreed but its stamp.
    std::optional<std::string> agreed;
    std::string stamps = change.stamp.text();
    if (change.op == SyncChange::Op::put) {
      auto fields = change.fields;
      fields.erase("device");
      agreed = fields.dump();
      stamps = FieldStamps{change.stamp, change.fieldStamps}.text();
    }
    _bound(
        "UPDATE sync_ids SET agreed = ?, removed = ?, stamps = ?, resend = 0 WHERE kind = ? AND "
        "sync_id = ?;",
        agreed, !agreed, stamps, kindName(change.kind), change.id)
        .exec();
  }
  // Written: the rows they came from are no longer changes to look at.
  for (const auto& [kind, local] : _exported) {
    _clean(kind, local);
  }
  _exported.clear();
  transaction.commit();
}

LocalRows SyncLedger::_localRows(const std::set<ReplicaState::Key>* onlySessions) {
  LocalRows rows;
  auto take = [&](Kind kind, const std::string& id, const SQLite::Statement& found, int first) {
    LocalRows::Id mapping;
    mapping.row = found.getColumn(first).getInt64();
    if (!found.getColumn(first + 1).isNull())
      mapping.agreed = found.getColumn(first + 1).getString();
    mapping.removed = found.getColumn(first + 2).getInt() != 0;
    if (!found.getColumn(first + 3).isNull())
      mapping.stamps = found.getColumn(first + 3).getString();
    rows.idsOf(kind).remember(id, std::move(mapping));
  };
  // Every project's and task's ids: a session's fields name them.
  {
    SQLite::Statement all(_connection,
                          onlySessions != nullptr
                              ? "SELECT kind, sync_id, local_id, agreed, removed, "
                                "stamps FROM sync_ids WHERE kind IN ('project', 'task');"
                              : "SELECT kind, sync_id, local_id, agreed, removed, "
                                "stamps FROM sync_ids;");
    while (all.executeStep())
      take(kindOf(all.getColumn(0).getString()), all.getColumn(1).getString(), all, 2);
  }
  auto session = [&](const SQLite::Statement& row) {
    LocalRows::Session fields;
    fields.startedMs = row.getColumn(1).getInt64();
    fields.endedMs = row.getColumn(2).getInt64();
    fields.activeMs = row.getColumn(3).getInt64();
    fields.idleMs = row.getColumn(4).getInt64();
    fields.project = optionalId(row.getColumn(5));
    fields.task = optionalId(row.getColumn(6));
    fields.words = SessionWords{validUtf8(row.getColumn(7).getString()),
                                tagsFromColumn(row.getColumn(8).getString())};
    rows.sessions.emplace(row.getColumn(0).getInt64(), std::move(fields));
  };
  if (onlySessions != nullptr) {
    // Only what the sessions this sync changed are, here: a day's sync
    // reads a few rows, not ten years'.
    for (const auto& [kind, id] : *onlySessions) {
      if (kind != Kind::session) continue;
      auto& found =
          _bound("SELECT local_id FROM sync_ids WHERE kind = 'session' AND sync_id = ?;", id);
      if (!found.executeStep()) continue;
      const auto local = found.getColumn(0).getInt64();
      auto& named = _bound(
          "SELECT sync_id, local_id, agreed, removed, stamps FROM sync_ids WHERE kind = "
          "'session' AND local_id = ?;",
          local);
      while (named.executeStep()) take(Kind::session, named.getColumn(0).getString(), named, 1);
      auto& row = _bound(kSessionById, local);
      if (row.executeStep()) session(row);
    }
  } else {
    SQLite::Statement projects(_connection, "SELECT id, name, archived FROM projects;");
    while (projects.executeStep()) {
      rows.projects.emplace(projects.getColumn(0).getInt64(),
                            LocalRows::Project{projects.getColumn(1).getString(),
                                               projects.getColumn(2).getInt64() != 0});
    }
    SQLite::Statement tasks(_connection, "SELECT id, project_id, name, archived FROM tasks;");
    while (tasks.executeStep()) {
      rows.tasks.emplace(
          tasks.getColumn(0).getInt64(),
          LocalRows::Task{tasks.getColumn(1).getInt64(), tasks.getColumn(2).getString(),
                          tasks.getColumn(3).getInt64() != 0});
    }
    SQLite::Statement sessions(_connection, kEverySession);
    while (sessions.executeStep()) session(sessions);
  }
  // As they are before the merge writes any: what it writes itself is not
  // one of them.
  SQLite::Statement waiting(_connection, "SELECT kind, local_id FROM sync_dirty;");
  while (waiting.executeStep())
    rows.waiting.emplace(kindOf(waiting.getColumn(0).getString()), waiting.getColumn(1).getInt64());
  return rows;
}

int SyncLedger::applyShown(const ReplicaState& state, std::int64_t nowMs,
                           const std::set<ReplicaState::Key>* only, const std::string& ownDevice) {
  _ensureTable();
  // Only sessions changed: only they are planned. A project or a task
  // changed may change which project or task any session shows (projects of
  // one name are one, a task restored takes its sessions back): all are.
  const bool sessionsOnly =
      only != nullptr && std::all_of(only->begin(), only->end(), [](const ReplicaState::Key& key) {
        return key.first == Kind::session;
      });
  const auto* scope = sessionsOnly ? only : nullptr;
  // Read and written in one transaction: the plan is made against what the
  // rows hold, and nothing changes them in between.
  SQLite::Transaction transaction(_connection);
  const auto plan = planMerge(state, _localRows(scope), scope, ownDevice);
  const int changed = writeMergePlan(_connection, plan, nowMs);
  transaction.commit();
  return changed;
}

}  // namespace vimo
