#pragma once

#include <memory>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/database/app_database.h"
#include "app/features/projects/domain/project.h"

namespace vimo {

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class ProjectLocalDataSource {
 public:
  explicit ProjectLocalDataSource(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  async::Task<std::vector<db::ProjectRow>> activeProjects();
  async::Task<std::vector<db::ProjectRow>> archivedProjects();
  async::Task<std::int64_t> insert(db::ProjectsCompanion row);
  async::Task<void> rename(std::int64_t projectId, std::string name);
  async::Task<void> setArchived(std::int64_t projectId, bool archived);
  async::Task<std::int64_t> sessionCount(std::int64_t projectId);
  // One transaction: detach the sessions, delete the tasks, delete the project.
  async::Task<DeletedTarget> deleteAndDetach(std::int64_t projectId);
  // One transaction: the deleted rows again, with their ids, and the detached
  // sessions attached again where they are still detached.
  async::Task<void> putBack(DeletedTarget deleted, LocalDateTime now);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class TaskLocalDataSource {
 public:
  explicit TaskLocalDataSource(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  async::Task<std::vector<db::TaskRow>> activeTasks();
  async::Task<std::vector<db::TaskRow>> archivedTasks();
  async::Task<std::int64_t> insert(db::TasksCompanion row);
  async::Task<void> rename(std::int64_t taskId, std::string name);
  async::Task<void> setArchived(std::int64_t taskId, bool archived);
  async::Task<std::int64_t> sessionCount(std::int64_t taskId);
  // One transaction: detach the sessions from the task (they keep the project),
  // then delete the task.
  async::Task<DeletedTarget> deleteAndDetach(std::int64_t taskId);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
