/*
 * Keeps the table sync_ids, which ties a global id to a local row of projects, tasks or
 * work_sessions, and carries changes both ways across it. Going out, exportChanges compares each
 * row's fields as JSON with the copy in `agreed`, and markWritten stores that copy once the
 * records are written. Coming in, applyShown writes the rows and stores the copy itself. Both
 * directions take projects first, then tasks, then sessions, because a task's id and fields name
 * its project and a session's fields name both.
 */
#include "app/features/sync/data/sync_ledger.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <glib.h>

#include <map>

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

// These names are stored in sync_ids and hashed by contentId. Changing one would cut off the
// stored mappings and give equal rows different ids on two machines.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::project:
      return "project";
    case Kind::task:
      return "task";
    case Kind::session:
      return "session";
  }
  // Reached only when no case matched; it gives the function a result on that path too.
  return "session";
}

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

// Fields come from records, so the type is checked before the conversion, which would throw on a
// wrong one. A number that is missing, null or floating-point reads as 0.
std::int64_t number(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

std::string text(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only a JSON true counts; a 1 or the string "true" reads as false.
bool flag(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// Runs its SQL once per ledger, and IF NOT EXISTS makes that harmless on a database that has the
// table. The public methods call it first, since a statement on sync_ids cannot be prepared while
// the table is missing.
void SyncLedger::_ensureTable() {
  if (_tableReady) return;
  _connection.exec(kCreateSyncIds);
  _connection.exec(kIndexLocal);
  _tableReady = true;
}

// The key is the address of `sql`, not its text, so callers pass string literals, whose addresses
// stay good. The next call with the same literal resets the statement returned here: results must
// be copied out before that, and a loop that steps through one must not reach the same literal
// again.
SQLite::Statement& SyncLedger::_prepared(const char* sql) {
  auto& statement = _statements[sql];
  if (!statement) {
    statement = std::make_unique<SQLite::Statement>(_connection, sql);
  } else {
    statement->reset();
    statement->clearBindings();
  }
  return *statement;
}

// Answers from the mapping alone. The row it names may have been deleted since, which _rowExists
// tells.
std::optional<std::int64_t> SyncLedger::localId(Kind kind, const std::string& syncId) {
  _ensureTable();
  auto& query = _prepared("SELECT local_id FROM sync_ids WHERE kind = ? AND sync_id = ?;");
  query.bind(1, kindName(kind));
  query.bind(2, syncId);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

// Replaces the whole mapping if the id has one, so `agreed` goes back to NULL and `removed` to 0.
// A row known by this id alone then counts as changed at the next export, unless _agree follows,
// as it does for the rows applyShown inserts.
void SyncLedger::_remember(Kind kind, const std::string& syncId, std::int64_t localId) {
  auto& insert = _prepared(
      "INSERT OR REPLACE INTO sync_ids (kind, sync_id, local_id, agreed, "
      "removed) VALUES (?, ?, ?, NULL, 0);");
  insert.bind(1, kindName(kind));
  insert.bind(2, syncId);
  insert.bind(3, localId);
  insert.exec();
}

// The reverse of localId, empty when the row has no id yet. The result is a copy, so it outlives
// the next use of the shared statement.
std::optional<SyncLedger::Mapping> SyncLedger::_mappingOf(Kind kind, std::int64_t localId) {
  // The smallest id first: a row that other devices' projects of its name
  // were folded into answers to several, and always names itself the same.
  auto& query = _prepared(
      "SELECT sync_id, agreed, removed FROM sync_ids WHERE kind = ? AND "
      "local_id = ? ORDER BY sync_id LIMIT 1;");
  query.bind(1, kindName(kind));
  query.bind(2, localId);
  if (!query.executeStep()) return std::nullopt;
  Mapping mapping;
  mapping.syncId = query.getColumn(0).getString();
  mapping.localId = localId;
  if (!query.getColumn(1).isNull()) mapping.agreed = query.getColumn(1).getString();
  mapping.removed = query.getColumn(2).getInt() != 0;
  return mapping;
}

// A session still running counts as not there, because _rowFields reads stopped ones only.
bool SyncLedger::_rowExists(Kind kind, std::int64_t localId) {
  return _rowFields(kind, localId).has_value();
}

// A row that has an id keeps it, so a rename does not make it another entity. Otherwise the id is
// made from `madeFrom`, and if another existing row holds that one, a number is added: the second
// of two equal sessions hashes the text with "2" after it, a third with "3". The loop ends at an
// id that is free or whose row is gone.
std::string SyncLedger::_syncIdOf(Kind kind, std::int64_t localId, const std::string& madeFrom) {
  if (const auto mapping = _mappingOf(kind, localId)) return mapping->syncId;
  for (int n = 1;; ++n) {
    const std::string id = contentId(kind, n == 1 ? madeFrom : madeFrom + "\n" + std::to_string(n));
    const auto holder = this->localId(kind, id);
    if (!holder) {
      _remember(kind, id, localId);
      return id;
    }
    // The row this id named is gone here and the same row is back (an Undo
    // that put it back under a new number): the same entity, restored.
    if (!_rowExists(kind, *holder)) {
      // Only local_id changes. `agreed` and `removed` stay, so a mapping marked removed still
      // tells exportChanges to send a restore.
      auto& repoint = _prepared("UPDATE sync_ids SET local_id = ? WHERE kind = ? AND sync_id = ?;");
      repoint.bind(1, localId);
      repoint.bind(2, kindName(kind));
      repoint.bind(3, id);
      repoint.exec();
      return id;
    }
    // Otherwise two rows hold the same (two sessions of identical times): they stay two.
  }
}

// Builds the JSON that is compared with `agreed`, so changing a key or a type here makes the
// stored copies differ and the rows go out again. nlohmann's default object keeps its keys sorted,
// so equal fields give the same dump in whatever order they were set.
std::optional<nlohmann::json> SyncLedger::_rowFields(Kind kind, std::int64_t localId) {
  // Links are given as global ids, since local numbers differ between devices. With no link or no
  // mapping the key is left out, so the dump changes when a session gains or loses its project.
  auto idOf = [&](Kind of, const SQLite::Column& column) -> std::optional<std::string> {
    if (column.isNull()) return std::nullopt;
    const auto mapping = _mappingOf(of, column.getInt64());
    if (!mapping) return std::nullopt;
    return mapping->syncId;
  };
  switch (kind) {
    case Kind::project: {
      auto& row = _prepared("SELECT name, archived FROM projects WHERE id = ?;");
      row.bind(1, localId);
      if (!row.executeStep()) return std::nullopt;
      return nlohmann::json{{"name", row.getColumn(0).getString()},
                            {"archived", row.getColumn(1).getInt64() != 0}};
    }
    case Kind::task: {
      auto& row = _prepared("SELECT project_id, name, archived FROM tasks WHERE id = ?;");
      row.bind(1, localId);
      if (!row.executeStep()) return std::nullopt;
      nlohmann::json fields{{"name", row.getColumn(1).getString()},
                            {"archived", row.getColumn(2).getInt64() != 0}};
      if (const auto project = idOf(Kind::project, row.getColumn(0))) fields["project"] = *project;
      return fields;
    }
    case Kind::session: {
      auto& row = _prepared(
          "SELECT started_at, ended_at, active_ms, idle_ms, project_id, task_id "
          "FROM work_sessions WHERE id = ? AND ended_at IS NOT NULL;");
      row.bind(1, localId);
      if (!row.executeStep()) return std::nullopt;
      nlohmann::json fields{{"started_ms", row.getColumn(0).getInt64()},
                            {"ended_ms", row.getColumn(1).getInt64()},
                            {"active_ms", row.getColumn(2).getInt64()},
                            {"idle_ms", row.getColumn(3).getInt64()}};
      if (const auto project = idOf(Kind::project, row.getColumn(4))) fields["project"] = *project;
      if (const auto task = idOf(Kind::task, row.getColumn(5))) fields["task"] = *task;
      return fields;
    }
  }
  return std::nullopt;
}

// Stores the present fields as settled, on every id that leads to the row, so that exportChanges
// finds no difference until they change. The mapping must be there already: this is an UPDATE, and
// with no match it does nothing.
void SyncLedger::_agree(Kind kind, std::int64_t localId) {
  const auto fields = _rowFields(kind, localId);
  if (!fields) return;
  auto& agree = _prepared(
      "UPDATE sync_ids SET agreed = ?, removed = 0 WHERE kind = ? AND "
      "local_id = ?;");
  agree.bind(1, fields->dump());
  agree.bind(2, kindName(kind));
  agree.bind(3, localId);
  agree.exec();
}

// Gives ids to rows that lack them, but settles nothing: `agreed` and `removed` are left to
// markWritten. The commit keeps the new ids even if the records are not written afterwards; an
// exception before it rolls them back.
std::vector<SyncChange> SyncLedger::exportChanges(HybridClock& clock, std::int64_t nowMs,
                                                  const std::string& device) {
  _ensureTable();
  SQLite::Transaction transaction(_connection);
  std::vector<SyncChange> changes;
  auto record = [&](Kind kind, std::int64_t local) {
    const auto mapping = _mappingOf(kind, local);
    auto fields = _rowFields(kind, local);
    if (!mapping || !fields) return;
    // The row exists under an id marked removed, so it has come back. The restore is stamped
    // before the put and sorts first: at time 1000 on a clock that was behind, they get 1000.0 and
    // 1000.1.
    if (mapping->removed) {
      changes.push_back(SyncChange{kind, mapping->syncId, SyncChange::Op::restore,
                                   clock.stamp(nowMs), nlohmann::json::object()});
    }
    // An empty `agreed` differs from any dump, so a row not settled yet goes out.
    if (mapping->removed || mapping->agreed != fields->dump()) {
      // Added after the comparison and erased again in markWritten. _rowFields has no device, so a
      // stored copy with one would never match and the session would go out every time.
      if (kind == Kind::session) (*fields)["device"] = device;
      changes.push_back(
          SyncChange{kind, mapping->syncId, SyncChange::Op::put, clock.stamp(nowMs), *fields});
    }
  };
  SQLite::Statement projects(_connection, "SELECT id, name, created_at FROM projects ORDER BY id;");
  while (projects.executeStep()) {
    const auto local = projects.getColumn(0).getInt64();
    _syncIdOf(Kind::project, local,
              projects.getColumn(1).getString() + "\n" +
                  std::to_string(projects.getColumn(2).getInt64()));
    record(Kind::project, local);
  }
  SQLite::Statement tasks(_connection,
                          "SELECT id, project_id, name, created_at FROM tasks ORDER BY id;");
  while (tasks.executeStep()) {
    const auto local = tasks.getColumn(0).getInt64();
    const auto project = _mappingOf(Kind::project, tasks.getColumn(1).getInt64());
    if (!project) continue;  // a task without its project shows nowhere
    // The project's global id is part of the text, so tasks of the same name and time in two
    // projects stay apart. That id exists because the loop above has been through the projects.
    _syncIdOf(Kind::task, local,
              project->syncId + "\n" + tasks.getColumn(2).getString() + "\n" +
                  std::to_string(tasks.getColumn(3).getInt64()));
    record(Kind::task, local);
  }
  SQLite::Statement sessions(_connection,
                             "SELECT id, started_at, ended_at, active_ms, idle_ms FROM "
                             "work_sessions WHERE ended_at IS NOT NULL ORDER BY id;");
  while (sessions.executeStep()) {
    const auto local = sessions.getColumn(0).getInt64();
    std::string madeFrom;
    // The newline after each number keeps 1 and 23 from reading the same as 12 and 3.
    for (int column = 1; column <= 4; ++column)
      madeFrom += std::to_string(sessions.getColumn(column).getInt64()) + "\n";
    _syncIdOf(Kind::session, local, madeFrom);
    record(Kind::session, local);
  }
  // Rows deleted here (a project deleted, a session deleted in History).
  SQLite::Statement gone(_connection,
                         "SELECT kind, sync_id FROM sync_ids WHERE removed = 0 AND ((kind = "
                         "'project' AND local_id NOT IN (SELECT id FROM projects)) OR (kind = "
                         "'task' AND local_id NOT IN (SELECT id FROM tasks)) OR (kind = 'session' "
                         "AND local_id NOT IN (SELECT id FROM work_sessions WHERE ended_at IS NOT "
                         "NULL))) ORDER BY kind, sync_id;");
  // One removal for each id, so a row that answered to several gives several.
  while (gone.executeStep()) {
    const std::string kind = gone.getColumn(0).getString();
    changes.push_back(SyncChange{kind == "project" ? Kind::project
                                 : kind == "task"  ? Kind::task
                                                   : Kind::session,
                                 gone.getColumn(1).getString(), SyncChange::Op::remove,
                                 clock.stamp(nowMs), nlohmann::json::object()});
  }
  transaction.commit();
  return changes;
}

// Stores the fields that were written, not those the row holds now, so an edit made in between
// still shows as a change.
void SyncLedger::markWritten(const std::vector<SyncChange>& changes) {
  _ensureTable();
  SQLite::Transaction transaction(_connection);
  for (const auto& change : changes) {
    if (change.op == SyncChange::Op::restore) continue;  // its put follows
    auto& mark = _prepared(
        "UPDATE sync_ids SET agreed = ?, removed = ? WHERE kind = ? AND "
        "sync_id = ?;");
    if (change.op == SyncChange::Op::put) {
      auto fields = change.fields;
      fields.erase("device");
      mark.bind(1, fields.dump());
      mark.bind(2, 0);
    } else {
      // Binds NULL, as a removed row has no settled fields. With `removed` at 1, the query for
      // deleted rows passes it over.
      mark.bind(1);
      mark.bind(2, 1);
    }
    mark.bind(3, kindName(change.kind));
    mark.bind(4, change.id);
    mark.exec();
  }
  transaction.commit();
}

// Three passes in one transaction, so a failure midway leaves rows and mappings as they were. The
// count covers the data tables, not sync_ids: removing a project with 3 sessions and 2 tasks gives
// 3 + 2 + 1 = 6.
int SyncLedger::applyShown(const ReplicaState& state, std::int64_t nowMs) {
  _ensureTable();
  SQLite::Transaction transaction(_connection);
  int changed = 0;
  auto execute = [&](SQLite::Statement& statement) { changed += statement.exec(); };
  // One statement about one local row.
  auto onRow = [&](const char* sql, std::int64_t id) {
    auto& statement = _prepared(sql);
    statement.bind(1, id);
    execute(statement);
  };

  // A removed row's ids go with it: should it be restored, it comes back as
  // a new row, and what referred to it refers to that.
  auto forget = [&](Kind kind, std::int64_t local) {
    auto& forget = _prepared("DELETE FROM sync_ids WHERE kind = ? AND local_id = ?;");
    forget.bind(1, kindName(kind));
    forget.bind(2, local);
    forget.exec();
  };
  auto live = [&](Kind kind, const std::string& id) {
    const auto found = state.entities().find({kind, id});
    return found != state.entities().end() && found->second.known() && !found->second.removed();
  };
  // The local row of an entity; a mapping whose row was deleted here is
  // forgotten, so the entity comes back as a new row.
  auto rowOf = [&](Kind kind, const std::string& id) -> std::optional<std::int64_t> {
    const auto local = localId(kind, id);
    if (local && !_rowExists(kind, *local)) {
      forget(kind, *local);
      return std::nullopt;
    }
    return local;
  };
  // Projects first, then tasks, then sessions: each refers to the ones before.
  auto localProject = [&](const std::string& id) -> std::optional<std::int64_t> {
    // A task or session recorded under a folded project id lands in the row of the canonical one.
    const auto canonical = state.canonicalProject(id);
    if (!live(Kind::project, canonical)) return std::nullopt;
    return localId(Kind::project, canonical);
  };
  for (const auto& [key, entity] : state.entities()) {
    if (key.first != Kind::project || !entity.known()) continue;
    const auto canonical = state.canonicalProject(key.second);
    const auto local = rowOf(Kind::project, key.second);
    if (entity.removed()) {
      if (!local) continue;
      // Links are cleared before the rows they name are deleted: first the sessions', to the
      // project and its tasks, then the tasks go, then the project.
      onRow("UPDATE work_sessions SET project_id = NULL, task_id = NULL WHERE project_id = ?;",
            *local);
      onRow("DELETE FROM tasks WHERE project_id = ?;", *local);
      onRow("DELETE FROM projects WHERE id = ?;", *local);
      forget(Kind::project, *local);
      continue;
    }
    if (canonical != key.second) {
      // Another project of this name is the one (made on another device
      // before the two met): this id names it too, and what this device kept
      // under its own row moves there.
      const auto target = localId(Kind::project, canonical);
      // The canonical project has no row to move to, so this id is left alone in this pass.
      if (!target) continue;
      if (local && *local != *target) {
        // Both tables move before the old project row is deleted, or their rows would point to a
        // number that is gone.
        for (const char* sql : {"UPDATE tasks SET project_id = ? WHERE project_id = ?;",
                                "UPDATE work_sessions SET project_id = ? WHERE project_id = ?;"}) {
          auto& move = _prepared(sql);
          move.bind(1, *target);
          move.bind(2, *local);
          execute(move);
        }
        onRow("DELETE FROM projects WHERE id = ?;", *local);
      }
      // Also true when this id had no row here. Once both ids lead to one row, nothing more is
      // written.
      if (local != target) _remember(Kind::project, key.second, *target);
      continue;
    }
    const std::string name = text(entity.fields, "name");
    const bool archived = flag(entity.fields, "archived");
    if (local) {
      // The WHERE passes over a row that is already equal, so exec gives 0 and _agree is not
      // called. That matters for a local edit whose record could not be written: the state matches
      // the row, but the old `agreed` must stay for the next export to find the edit.
      auto& update = _prepared(
          "UPDATE projects SET name = ?, archived = ? WHERE id = ? AND (name "
          "IS NOT ? OR archived IS NOT ?);");
      update.bind(1, name);
      update.bind(2, archived ? 1 : 0);
      update.bind(3, *local);
      update.bind(4, name);
      update.bind(5, archived ? 1 : 0);
      if (update.exec() > 0) {
        ++changed;
        _agree(Kind::project, *local);
      }
    } else {
      auto& insert =
          _prepared("INSERT INTO projects (name, archived, created_at) VALUES (?, ?, ?);");
      insert.bind(1, name);
      insert.bind(2, archived ? 1 : 0);
      insert.bind(3, nowMs);
      execute(insert);
      // Read before _remember, whose own insert would change it. _remember must come before
      // _agree, which only updates. With the mapping stored, the next export does not make another
      // id from the name and the local created_at.
      const auto row = _connection.getLastInsertRowid();
      _remember(Kind::project, key.second, row);
      _agree(Kind::project, row);
    }
  }
  for (const auto& [key, entity] : state.entities()) {
    if (key.first != Kind::task || !entity.known()) continue;
    const auto local = rowOf(Kind::task, key.second);
    const auto project = localProject(text(entity.fields, "project"));
    // A task goes when its project is not live, even if the task itself was not removed.
    if (entity.removed() || !project) {
      if (!local) continue;
      onRow("UPDATE work_sessions SET task_id = NULL WHERE task_id = ?;", *local);
      onRow("DELETE FROM tasks WHERE id = ?;", *local);
      forget(Kind::task, *local);
      continue;
    }
    const std::string name = text(entity.fields, "name");
    const int archived = flag(entity.fields, "archived") ? 1 : 0;
    if (local) {
      auto& update = _prepared(
          "UPDATE tasks SET project_id = ?, name = ?, archived = ? WHERE id = "
          "? AND (project_id IS NOT ? OR name IS NOT ? OR archived IS NOT ?);");
      update.bind(1, *project);
      update.bind(2, name);
      update.bind(3, archived);
      update.bind(4, *local);
      update.bind(5, *project);
      update.bind(6, name);
      update.bind(7, archived);
      if (update.exec() > 0) {
        ++changed;
        _agree(Kind::task, *local);
      }
    } else {
      auto& insert = _prepared(
          "INSERT INTO tasks (project_id, name, archived, created_at) VALUES (?, ?, ?, ?);");
      insert.bind(1, *project);
      insert.bind(2, name);
      insert.bind(3, archived);
      insert.bind(4, nowMs);
      execute(insert);
      const auto row = _connection.getLastInsertRowid();
      _remember(Kind::task, key.second, row);
      _agree(Kind::task, row);
    }
  }
  for (const auto& [key, entity] : state.entities()) {
    if (key.first != Kind::session || !entity.known()) continue;
    const auto local = rowOf(Kind::session, key.second);
    if (entity.removed()) {
      if (!local) continue;
      onRow("DELETE FROM work_sessions WHERE id = ?;", *local);
      forget(Kind::session, *local);
      continue;
    }
    const auto& fields = entity.fields;
    const auto project = localProject(text(fields, "project"));
    const auto taskId = text(fields, "task");
    // The task pass has dropped the mapping of a task deleted for want of its project, so a live
    // task can still give nothing here. A session without a project gets no task either.
    const auto task =
        project && live(Kind::task, taskId) ? localId(Kind::task, taskId) : std::nullopt;
    // Binds six values from `first` on, with NULL for a project or task that was not found. The
    // update uses it twice: 1 to 6 are the new values, 7 is the row, and 8 to 13 are the same
    // values to compare with.
    auto bindFields = [&](SQLite::Statement& statement, int first) {
      statement.bind(first, number(fields, "started_ms"));
      statement.bind(first + 1, number(fields, "ended_ms"));
      statement.bind(first + 2, number(fields, "active_ms"));
      statement.bind(first + 3, number(fields, "idle_ms"));
      if (project) {
        statement.bind(first + 4, *project);
      } else {
        statement.bind(first + 4);
      }
      if (task) {
        statement.bind(first + 5, *task);
      } else {
        statement.bind(first + 5);
      }
    };
    if (local) {
      // IS NOT compares NULL like a value: a session going from no project to project 4 is seen to
      // differ, where <> would give NULL and leave it unchanged.
      auto& update = _prepared(
          "UPDATE work_sessions SET started_at = ?, ended_at = ?, active_ms = ?, idle_ms = ?, "
          "project_id = ?, task_id = ? WHERE id = ? AND (started_at IS NOT ? OR ended_at IS NOT "
          "? OR active_ms IS NOT ? OR idle_ms IS NOT ? OR project_id IS NOT ? OR task_id IS NOT "
          "?);");
      bindFields(update, 1);
      update.bind(7, *local);
      bindFields(update, 8);
      if (update.exec() > 0) {
        ++changed;
        _agree(Kind::session, *local);
      }
    } else {
      auto& insert = _prepared(
          "INSERT INTO work_sessions (started_at, ended_at, active_ms, "
          "idle_ms, project_id, task_id, created_at) VALUES (?, ?, ?, ?, ?, "
          "?, ?);");
      bindFields(insert, 1);
      insert.bind(7, nowMs);
      execute(insert);
      const auto row = _connection.getLastInsertRowid();
      _remember(Kind::session, key.second, row);
      _agree(Kind::session, row);
    }
  }
  transaction.commit();
  return changed;
}

}  // namespace vimo
