/*
 * Carries calls from the domain interfaces to the local data sources, turning rows into entities
 * on the way out and entities into companions on the way in. The time a write needs is read here
 * from the clock, so the data sources never ask for it themselves. The clock is held by reference
 * and must outlive both repositories.
 */
#include "app/features/projects/data/project_repositories_impl.h"

#include "app/database/entities_of.h"
#include "app/features/projects/data/project_mappers.h"

namespace vimo {

async::Task<std::vector<Project>> ProjectRepositoryImpl::activeProjects() {
  co_return db::entitiesOf<ProjectRowMapper>(co_await _dataSource->activeProjects());
}

async::Task<std::vector<Project>> ProjectRepositoryImpl::archivedProjects() {
  co_return db::entitiesOf<ProjectRowMapper>(co_await _dataSource->archivedProjects());
}

// Not a coroutine: the data source's task is handed straight to the caller, who awaits it.
async::Task<void> ProjectRepositoryImpl::rename(std::int64_t projectId, std::string name) {
  return _dataSource->rename(projectId, std::move(name));
}

async::Task<void> ProjectRepositoryImpl::setArchived(std::int64_t projectId, bool archived) {
  return _dataSource->setArchived(projectId, archived);
}

async::Task<std::int64_t> ProjectRepositoryImpl::sessionCount(std::int64_t projectId) {
  return _dataSource->sessionCount(projectId);
}

// The clock is read and the companion built during the call itself, before the returned task is
// awaited.
async::Task<std::int64_t> ProjectRepositoryImpl::create(Project project) {
  return _dataSource->insert(ProjectCompanionMapper::toCompanion(project, _clock.now()));
}

async::Task<DeletedTarget> ProjectRepositoryImpl::delete_(std::int64_t projectId) {
  return _dataSource->deleteAndDetach(projectId);
}

// One reading of the clock serves the project and all its tasks, so they are put back with the
// same time.
async::Task<void> ProjectRepositoryImpl::putBack(DeletedTarget deleted) {
  return _dataSource->putBack(std::move(deleted), _clock.now());
}

async::Task<std::vector<Task>> TaskRepositoryImpl::activeTasks() {
  co_return db::entitiesOf<TaskRowMapper>(co_await _dataSource->activeTasks());
}

async::Task<std::vector<Task>> TaskRepositoryImpl::archivedTasks() {
  co_return db::entitiesOf<TaskRowMapper>(co_await _dataSource->archivedTasks());
}

async::Task<void> TaskRepositoryImpl::rename(std::int64_t taskId, std::string name) {
  return _dataSource->rename(taskId, std::move(name));
}

async::Task<void> TaskRepositoryImpl::setArchived(std::int64_t taskId, bool archived) {
  return _dataSource->setArchived(taskId, archived);
}

async::Task<std::int64_t> TaskRepositoryImpl::sessionCount(std::int64_t taskId) {
  return _dataSource->sessionCount(taskId);
}

async::Task<std::int64_t> TaskRepositoryImpl::create(Task task) {
  return _dataSource->insert(TaskCompanionMapper::toCompanion(task, _clock.now()));
}

// The result is undone through ProjectRepositoryImpl::putBack, which accepts a snapshot without a
// project.
async::Task<DeletedTarget> TaskRepositoryImpl::delete_(std::int64_t taskId) {
  return _dataSource->deleteAndDetach(taskId);
}

}  // namespace vimo
