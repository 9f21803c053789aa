#include "app/features/projects/data/project_local_data_sources.h"

namespace vimo {

async::Task<std::vector<db::ProjectRow>> ProjectLocalDataSource::activeProjects() {
  return _database->select<db::ProjectRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::int64_t> ProjectLocalDataSource::insert(db::ProjectsCompanion row) {
  return _database->insert(row);
}

async::Task<void> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
  return _database->transaction([projectId](db::SqlSession& session) {
    db::WorkSessionsCompanion detached;
    detached.projectId = std::optional<std::int64_t>();
    detached.taskId = std::optional<std::int64_t>();
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(),
                   "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"project_id\" = ?", {projectId});
    session.deleteWhere(db::ProjectsCompanion::kTable, "\"id\" = ?", {projectId});
  });
}

async::Task<std::vector<db::TaskRow>> TaskLocalDataSource::activeTasks() {
  return _database->select<db::TaskRow>("\"archived\" = ?", {std::int64_t{0}}, "\"name\" ASC");
}

async::Task<std::int64_t> TaskLocalDataSource::insert(db::TasksCompanion row) {
  return _database->insert(row);
}

async::Task<void> TaskLocalDataSource::deleteAndDetach(std::int64_t taskId) {
  return _database->transaction([taskId](db::SqlSession& session) {
    db::WorkSessionsCompanion detached;
    detached.taskId = std::optional<std::int64_t>();
    session.update(db::WorkSessionsCompanion::kTable, detached.presentColumns(), "\"task_id\" = ?",
                   {taskId});
    session.deleteWhere(db::TasksCompanion::kTable, "\"id\" = ?", {taskId});
  });
}

}  // namespace vimo
