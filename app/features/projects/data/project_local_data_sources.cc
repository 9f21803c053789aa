#include "app/features/projects/data/project_local_data_sources.h"

#include <string>

#include "app/features/projects/data/project_mappers.h"

namespace vimo {

async::Task<std::vector<db::ProjectRow>> ProjectLocalDataSource::activeProjects() {
  return _database->select<db::ProjectRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::int64_t> ProjectLocalDataSource::insert(db::ProjectsCompanion row) {
  return _database->insert(row);
}

namespace {

std::vector<DeletedTarget::DetachedSession> sessionsWhere(db::SqlSession& session,
                                                          const char* column, std::int64_t id) {
  std::vector<DeletedTarget::DetachedSession> found;
  for (const auto& row : session.select(std::string("SELECT \"id\", \"project_id\", \"task_id\" "
                                                    "FROM \"work_sessions\" WHERE \"") +
                                            column + "\" = ?",
                                        {id})) {
    const auto optionalId = [&row](const char* name) -> std::optional<std::int64_t> {
      const auto& value = row.at(name);
      if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
      return std::nullopt;
    };
    found.push_back({*optionalId("id"), optionalId("project_id"), optionalId("task_id")});
  }
  return found;
}

}  // namespace

async::Task<DeletedTarget> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
  auto deleted = std::make_shared<DeletedTarget>();
  co_await _database->transaction([projectId, deleted](db::SqlSession& session) {
    const auto projects = session.selectRows<db::ProjectRow>("\"id\" = ?", {projectId}, "");
    if (!projects.empty()) deleted->project = ProjectRowMapper::toEntity(projects.front());
    for (const auto& row :
         session.selectRows<db::TaskRow>("\"project_id\" = ?", {projectId}, "\"id\" ASC")) {
      deleted->tasks.push_back(TaskRowMapper::toEntity(row));
    }
    deleted->sessions = sessionsWhere(session, "project_id", projectId);
    db::WorkSessionsCompanion detached;
    detached.projectId = std::optional<std::int64_t>();
    detached.taskId = std::optional<std::int64_t>();
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(),
                   "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::ProjectsCompanion::kTable, "\"id\" = ?", {projectId});
  });
  co_return *deleted;
}

async::Task<void> ProjectLocalDataSource::putBack(DeletedTarget deleted, LocalDateTime now) {
  co_await _database->transaction([deleted = std::move(deleted), now](db::SqlSession& session) {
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
      if (deleted.project) {
        session.execute(
            "UPDATE \"work_sessions\" SET \"project_id\" = ?, \"task_id\" = ? WHERE \"id\" = ? "
            "AND \"project_id\" IS NULL",
            {db::toSql(detached.projectId), db::toSql(detached.taskId), detached.id});
      } else {
        session.execute(
            "UPDATE \"work_sessions\" SET \"task_id\" = ? WHERE \"id\" = ? AND \"task_id\" IS "
            "NULL AND \"project_id\" IS ?",
            {db::toSql(detached.taskId), detached.id, db::toSql(detached.projectId)});
      }
    }
  });
}

async::Task<std::vector<db::TaskRow>> TaskLocalDataSource::activeTasks() {
  return _database->select<db::TaskRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::int64_t> TaskLocalDataSource::insert(db::TasksCompanion row) {
  return _database->insert(row);
}

async::Task<DeletedTarget> TaskLocalDataSource::deleteAndDetach(std::int64_t taskId) {
  auto deleted = std::make_shared<DeletedTarget>();
  co_await _database->transaction([taskId, deleted](db::SqlSession& session) {
    for (const auto& row : session.selectRows<db::TaskRow>("\"id\" = ?", {taskId}, "")) {
      deleted->tasks.push_back(TaskRowMapper::toEntity(row));
    }
    deleted->sessions = sessionsWhere(session, "task_id", taskId);
    db::WorkSessionsCompanion detached;
    detached.taskId = std::optional<std::int64_t>();
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(), "\"task_id\" = ?",
                   {taskId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"id\" = ?", {taskId});
  });
  co_return *deleted;
}

}  // namespace vimo
