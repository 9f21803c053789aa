/*
 * Turns the steps of a merge plan into SQL on one connection. writeMergePlan hands each step to a
 * PlanWriter, where the step's type picks the _write overload. Rows the plan creates go by
 * negative placeholders until their INSERT gives them a real id, which _made keeps for the steps
 * that follow. Statements run through _exec add to the count returned, those run through _ledger
 * do not. No transaction is opened here, so a step that throws leaves the earlier ones for the
 * caller to roll back.
 */
#include "app/features/sync/data/merge_plan_writer.h"

#include <type_traits>
#include <vector>

#include "app/database/sql_session.h"
#include "app/database/target_relinks.h"
#include "app/features/sync/data/sql_binding.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {
namespace {

using Kind = SyncChange::Kind;

class PlanWriter {
 public:
  PlanWriter(SQLite::Database& connection, const MergePlan& plan, std::int64_t nowMs)
      : _connection(connection), _statements(connection), _relinks(connection), _nowMs(nowMs) {
    // One slot per row the plan makes, zero until its INSERT has run. A placeholder beyond
    // plan.made makes at() throw instead of yielding a wrong id.
    _made.resize(static_cast<std::size_t>(plan.made));
  }

  void write(const merge::Step& step) {
    std::visit([this](const auto& each) { _write(each); }, step);
  }
  [[nodiscard]] int changed() const { return _changed; }

 private:
  // The id of a row, once the plan made it.
  std::int64_t _id(PlanRow row) const {
    // Zero and up is already a local id. Below zero, -1 is slot 0 of _made, -2 is slot 1, and so
    // on.
    return row >= 0 ? row : _made.at(static_cast<std::size_t>(-row - 1));
  }
  std::optional<std::int64_t> _id(std::optional<PlanRow> row) const {
    if (!row) return std::nullopt;
    return _id(*row);
  }
  template <class... Values>
  int _exec(const char* sql, const Values&... values) {
    const int rows = _statements.bound(sql, values...).exec();
    // An UPDATE counts each row it matches, even where the values stay the same.
    _changed += rows;
    return rows;
  }
  template <class... Values>
  void _ledger(const char* sql, const Values&... values) {
    _statements.bound(sql, values...).exec();
  }
  // A row this plan makes: its id from now on.
  void _madeAs(PlanRow row) {
    // Read straight after the INSERT: another insert on this connection would replace the id
    // SQLite reports here.
    _made.at(static_cast<std::size_t>(-row - 1)) = _connection.getLastInsertRowid();
  }

  // A negative row is inserted and its new id noted; any other is updated in place and keeps its
  // created_at. Tasks and sessions follow the same split.
  void _write(const merge::PutProject& step) {
    if (step.row < 0) {
      _exec("INSERT INTO projects (name, archived, created_at) VALUES (?, ?, ?);", step.name,
            step.archived, _nowMs);
      _madeAs(step.row);
    } else {
      _exec("UPDATE projects SET name = ?, archived = ? WHERE id = ?;", step.name, step.archived,
            step.row);
    }
  }
  void _write(const merge::PutTask& step) {
    if (step.row < 0) {
      _exec("INSERT INTO tasks (project_id, name, archived, created_at) VALUES (?, ?, ?, ?);",
            _id(step.project), step.name, step.archived, _nowMs);
      _madeAs(step.row);
    } else {
      _exec("UPDATE tasks SET project_id = ?, name = ?, archived = ? WHERE id = ?;",
            _id(step.project), step.name, step.archived, step.row);
    }
  }
  void _write(const merge::PutSession& step) {
    const auto& row = step.fields;
    if (step.row < 0) {
      _exec(
          "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
          "task_id, note, tags, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
          row.startedMs, row.endedMs, row.activeMs, row.idleMs, _id(row.project), _id(row.task),
          row.words.note, tagsColumn(row.words.tags), _nowMs);
      _madeAs(step.row);
    } else {
      _exec(
          "UPDATE work_sessions SET started_at = ?, ended_at = ?, active_ms = ?, idle_ms = ?, "
          "project_id = ?, task_id = ?, note = ?, tags = ? WHERE id = ?;",
          row.startedMs, row.endedMs, row.activeMs, row.idleMs, _id(row.project), _id(row.task),
          row.words.note, tagsColumn(row.words.tags), step.row);
    }
  }
  // A session tracking a row that goes finds where it went (target_relinks.h).
  void _write(const merge::RemoveProject& step) {
    const auto row = _id(step.row);
    // Relinks are recorded while the project and its tasks are still in their tables. Then
    // sessions let go first, tasks are deleted next and the project last, so it is not deleted
    // while a session or task still names it. A project with 2 tasks and 3 sessions adds 3 + 2 + 1
    // = 6 to the count.
    db::recordTasksTakenAway(_relinks, row, _nowMs);
    db::recordRelink(_relinks, db::RelinkKind::project, row, std::nullopt, _nowMs);
    _exec("UPDATE work_sessions SET project_id = NULL, task_id = NULL WHERE project_id = ?;", row);
    _exec("DELETE FROM tasks WHERE project_id = ?;", row);
    _exec("DELETE FROM projects WHERE id = ?;", row);
  }
  void _write(const merge::RemoveTask& step) {
    const auto row = _id(step.row);
    db::recordRelink(_relinks, db::RelinkKind::task, row, std::nullopt, _nowMs);
    // Only the task is cleared: the sessions keep their project.
    _exec("UPDATE work_sessions SET task_id = NULL WHERE task_id = ?;", row);
    _exec("DELETE FROM tasks WHERE id = ?;", row);
  }
  void _write(const merge::RemoveSession& step) {
    const auto row = _id(step.row);
    _exec("DELETE FROM work_sessions WHERE id = ?;", row);
    _exec("DELETE FROM sync_session_devices WHERE local_id = ?;", row);
  }
  void _write(const merge::FoldProject& step) {
    const auto from = _id(step.from);
    const auto into = _id(step.into);
    // The relink carries a destination here, where a removal passes none. Tasks and sessions move
    // over before the old project goes, so none is left naming it.
    db::recordRelink(_relinks, db::RelinkKind::project, from, into, _nowMs);
    _exec("UPDATE tasks SET project_id = ? WHERE project_id = ?;", into, from);
    _exec("UPDATE work_sessions SET project_id = ? WHERE project_id = ?;", into, from);
    _exec("DELETE FROM projects WHERE id = ?;", from);
  }
  void _write(const merge::FoldTask& step) {
    const auto from = _id(step.from);
    const auto into = _id(step.into);
    db::recordRelink(_relinks, db::RelinkKind::task, from, into, _nowMs);
    _exec("UPDATE work_sessions SET task_id = ? WHERE task_id = ?;", into, from);
    _exec("DELETE FROM tasks WHERE id = ?;", from);
  }
  void _write(const merge::TrackedOn& step) {
    if (step.device) {
      _ledger("INSERT OR REPLACE INTO sync_session_devices (local_id, device) VALUES (?, ?);",
              _id(step.session), *step.device);
    } else {
      _ledger("DELETE FROM sync_session_devices WHERE local_id = ?;", _id(step.session));
    }
  }
  void _write(const merge::Remember& step) {
    _ledger(
        "INSERT OR REPLACE INTO sync_ids (kind, sync_id, local_id, agreed, removed, stamps) "
        "VALUES (?, ?, ?, ?, 0, ?);",
        kindName(step.kind), step.id, _id(step.row), step.agreed, step.stamps);
  }
  void _write(const merge::ForgetId& step) {
    _ledger("DELETE FROM sync_ids WHERE kind = ? AND sync_id = ?;", kindName(step.kind), step.id);
  }
  void _write(const merge::ForgetRow& step) {
    _ledger("DELETE FROM sync_ids WHERE kind = ? AND local_id = ?;", kindName(step.kind),
            _id(step.row));
  }
  // The entry stays in sync_ids, found by its global id rather than the local one, and only what
  // was agreed is dropped. An id without an entry is left alone, since an UPDATE adds none.
  void _write(const merge::Tombstone& step) {
    _ledger(
        "UPDATE sync_ids SET removed = 1, agreed = NULL, stamps = ? WHERE kind = ? AND sync_id = "
        "?;",
        step.stamp, kindName(step.kind), step.id);
  }
  void _write(const merge::Agree& step) {
    _ledger(
        "UPDATE sync_ids SET agreed = ?, removed = 0, stamps = ? WHERE kind = ? AND local_id = ?;",
        step.agreed, step.stamps, kindName(step.kind), _id(step.row));
    // Once agreed, the row has nothing left waiting, so its entries in sync_dirty and sync_log go
    // too. A Clean step in a plan does the same without touching sync_ids.
    _write(merge::Clean{step.kind, step.row});
  }
  void _write(const merge::Clean& step) {
    _ledger("DELETE FROM sync_dirty WHERE kind = ? AND local_id = ?;", kindName(step.kind),
            _id(step.row));
    _ledger("DELETE FROM sync_log WHERE kind = ? AND local_id = ?;", kindName(step.kind),
            _id(step.row));
  }

  SQLite::Database& _connection;
  StatementCache _statements;
  db::SqlSession _relinks;
  std::int64_t _nowMs;
  std::vector<std::int64_t> _made;
  int _changed = 0;
};

}  // namespace

int writeMergePlan(SQLite::Database& connection, const MergePlan& plan, std::int64_t nowMs) {
  PlanWriter writer(connection, plan, nowMs);
  // Targets go first: a session may name a project or task by a placeholder that these steps turn
  // into an id.
  for (const auto& step : plan.targets) writer.write(step);
  // Every session written is agreed as it is written: nothing for the
  // change log's triggers to mark.
  connection.exec("INSERT INTO sync_quiet (\"on\") VALUES (1);");
  for (const auto& step : plan.sessions) writer.write(step);
  // The row in sync_quiet has to be gone before the caller writes anything of its own. If a
  // session step throws, this line is not reached, and the caller's rollback is what takes the row
  // away.
  connection.exec("DELETE FROM sync_quiet;");
  return writer.changed();
}

}  // namespace vimo
