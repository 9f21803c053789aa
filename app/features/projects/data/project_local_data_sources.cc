/*
 * Runs the statements behind projects and tasks: lists split by the archived flag, inserts,
 * one-column updates, session counts and deletions that can be undone. A deletion copies the rows
 * and the targets of their sessions into a DeletedTarget before it changes anything, all in one
 * transaction, and putBack later replays that snapshot. The task class has no putBack of its own,
 * so a lone task also returns through the project class. Both classes share the file-local
 * helpers, which take the column, and for updates the table, as text.
 */
#include "app/features/projects/data/project_local_data_sources.h"

#include <string>

#include "app/features/projects/data/project_mappers.h"

namespace vimo {

async::Task<std::vector<db::ProjectRow>> ProjectLocalDataSource::activeProjects() {
  return _database->select<db::ProjectRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::vector<db::ProjectRow>> ProjectLocalDataSource::archivedProjects() {
  return _database->select<db::ProjectRow>("\"archived\" = ?", {std::int64_t{1}}, "\"name\" ASC");
}

async::Task<std::int64_t> ProjectLocalDataSource::insert(db::ProjectsCompanion row) {
  return _database->insert(row);
}

namespace {

// The change log's triggers see these as a rename or an archive, and sync
// sends them as such.
async::Task<void> setColumn(std::shared_ptr<db::AppDatabase> database, const char* table,
                            const char* column, std::int64_t id, db::SqlValue value) {
  // Placeholders stand for values only, so the table and column are pasted into the text and must
  // be fixed names, not input. They are bare pointers held by a coroutine: string literals outlive
  // it, a temporary string's buffer might not. An id that matches no row changes nothing.
  co_await database->customStatement(
      std::string("UPDATE \"") + table + "\" SET \"" + column + "\" = ? WHERE \"id\" = ?",
      {std::move(value), id});
}

async::Task<std::int64_t> sessionsNaming(std::shared_ptr<db::AppDatabase> database,
                                         const char* column, std::int64_t id) {
  // The alias is the key the count is read by below, so the two must change together.
  const auto rows = co_await database->customSelect(
      std::string("SELECT COUNT(*) AS \"n\" FROM \"work_sessions\" WHERE \"") + column + "\" = ?",
      {id});
  // COUNT(*) gives one row even when no session matches, so 0 normally comes from the row itself
  // and the fallback covers an answer of another shape.
  const auto* count = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows.front().at("n"));
  co_return count != nullptr ? *count : 0;
}

}  // namespace

async::Task<void> ProjectLocalDataSource::rename(std::int64_t projectId, std::string name) {
  return setColumn(_database, "projects", "name", projectId, std::move(name));
}

// Stored as 1 or 0, the same integers the active and archived lists filter on.
async::Task<void> ProjectLocalDataSource::setArchived(std::int64_t projectId, bool archived) {
  return setColumn(_database, "projects", "archived", projectId, std::int64_t{archived ? 1 : 0});
}

async::Task<std::int64_t> ProjectLocalDataSource::sessionCount(std::int64_t projectId) {
  return sessionsNaming(_database, "project_id", projectId);
}

namespace {

// Has to run before the sessions are updated, in the same transaction: it reads the targets that
// the update is about to clear.
std::vector<DeletedTarget::DetachedSession> sessionsWhere(db::SqlSession& session,
                                                          const char* column, std::int64_t id) {
  std::vector<DeletedTarget::DetachedSession> found;
  for (const auto& row : session.select(std::string("SELECT \"id\", \"project_id\", \"task_id\" "
                                                    "FROM \"work_sessions\" WHERE \"") +
                                            column + "\" = ?",
                                        {id})) {
    // A value that is not an integer, such as a null target, becomes nullopt.
    const auto optionalId = [&row](const char* name) -> std::optional<std::int64_t> {
      const auto& value = row.at(name);
      if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
      return std::nullopt;
    };
    // The targets may be absent, but the id is dereferenced at once, so its column has to hold an
    // integer.
    found.push_back({*optionalId("id"), optionalId("project_id"), optionalId("task_id")});
  }
  return found;
}

}  // namespace

async::Task<DeletedTarget> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
  // Shared with the callback, which fills it in; the callback's own reference keeps it alive for
  // as long as the transaction may still write to it.
  auto deleted = std::make_shared<DeletedTarget>();
  co_await _database->transaction([projectId, deleted](db::SqlSession& session) {
    // Everything is read before the first write, since afterwards neither the rows nor the
    // sessions' links to them can be found.
    const auto projects = session.selectRows<db::ProjectRow>("\"id\" = ?", {projectId}, "");
    if (!projects.empty()) deleted->project = ProjectRowMapper::toEntity(projects.front());
    for (const auto& row :
         session.selectRows<db::TaskRow>("\"project_id\" = ?", {projectId}, "\"id\" ASC")) {
      deleted->tasks.push_back(TaskRowMapper::toEntity(row));
    }
    deleted->sessions = sessionsWhere(session, "project_id", projectId);
    db::WorkSessionsCompanion detached;
    // Assigning an empty optional marks the column as present with null, so the update clears it;
    // a field left unassigned is not written.
    detached.projectId = std::optional<std::int64_t>();
    detached.taskId = std::optional<std::int64_t>();
    // Referring rows go before what they refer to: sessions, then tasks, then the project. With
    // project 7, its task 3 and a session on both, the session ends with neither, while the
    // snapshot still holds 7 and 3.
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(),
                   "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::ProjectsCompanion::kTable, "\"id\" = ?", {projectId});
  });
  co_return *deleted;
}

async::Task<void> ProjectLocalDataSource::putBack(DeletedTarget deleted, LocalDateTime now) {
  co_await _database->transaction([deleted = std::move(deleted), now](db::SqlSession& session) {
    // The project goes in before the tasks that refer to it. It is absent when a lone task was
    // deleted, and the task then returns to the project it names.
    if (deleted.project) {
      session.insert(db::ProjectsCompanion::kTable,
                     ProjectCompanionMapper::toCompanion(*deleted.project, now).presentColumns());
    }
    for (const auto& task : deleted.tasks) {
      session.insert(db::TasksCompanion::kTable,
                     TaskCompanionMapper::toCompanion(task, now).presentColumns());
    }
    // Only where nothing gave the session another target meanwhile (History).
    for (const auto& detached : deleted.sessions) {
      // Deleting a project cleared both columns, so an empty project_id shows that the session is
      // still free.
      if (deleted.project) {
        session.execute(
            "UPDATE \"work_sessions\" SET \"project_id\" = ?, \"task_id\" = ? WHERE \"id\" = ? "
            "AND \"project_id\" IS NULL",
            {db::toSql(detached.projectId), db::toSql(detached.taskId), detached.id});
      } else {
        // Deleting a task left the project in place, so the session must have no task and still
        // the same project. One moved from project 7 to 8 meanwhile stays as it is. IS, unlike =,
        // also matches null with null.
        session.execute(
            "UPDATE \"work_sessions\" SET \"task_id\" = ? WHERE \"id\" = ? AND \"task_id\" IS "
            "NULL AND \"project_id\" IS ?",
            {db::toSql(detached.taskId), detached.id, db::toSql(detached.projectId)});
      }
    }
  });
}

// Tasks of all projects come in one list; ProjectBoardController::load groups them.
async::Task<std::vector<db::TaskRow>> TaskLocalDataSource::activeTasks() {
  return _database->select<db::TaskRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::vector<db::TaskRow>> TaskLocalDataSource::archivedTasks() {
  return _database->select<db::TaskRow>("\"archived\" = ?", {std::int64_t{1}}, "\"name\" ASC");
}

async::Task<std::int64_t> TaskLocalDataSource::insert(db::TasksCompanion row) {
  return _database->insert(row);
}

async::Task<void> TaskLocalDataSource::rename(std::int64_t taskId, std::string name) {
  return setColumn(_database, "tasks", "name", taskId, std::move(name));
}

async::Task<void> TaskLocalDataSource::setArchived(std::int64_t taskId, bool archived) {
  return setColumn(_database, "tasks", "archived", taskId, std::int64_t{archived ? 1 : 0});
}

async::Task<std::int64_t> TaskLocalDataSource::sessionCount(std::int64_t taskId) {
  return sessionsNaming(_database, "task_id", taskId);
}

// Leaves the snapshot's project absent, which is how putBack knows that only a task was deleted.
async::Task<DeletedTarget> TaskLocalDataSource::deleteAndDetach(std::int64_t taskId) {
  auto deleted = std::make_shared<DeletedTarget>();
  co_await _database->transaction([taskId, deleted](db::SqlSession& session) {
    for (const auto& row : session.selectRows<db::TaskRow>("\"id\" = ?", {taskId}, "")) {
      deleted->tasks.push_back(TaskRowMapper::toEntity(row));
    }
    deleted->sessions = sessionsWhere(session, "task_id", taskId);
    db::WorkSessionsCompanion detached;
    // Only the task is assigned, so the update leaves project_id alone.
    detached.taskId = std::optional<std::int64_t>();
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(), "\"task_id\" = ?",
                   {taskId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"id\" = ?", {taskId});
  });
  co_return *deleted;
}

}  // namespace vimo
