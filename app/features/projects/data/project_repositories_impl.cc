#include "app/features/projects/data/project_repositories_impl.h"

#include "app/database/entities_of.h"
#include "app/features/projects/data/project_mappers.h"

namespace vimo {

async::Task<std::vector<Project>> ProjectRepositoryImpl::activeProjects() {
  co_return db::entitiesOf<ProjectRowMapper>(co_await _dataSource->activeProjects());
}

async::Task<std::int64_t> ProjectRepositoryImpl::create(Project project) {
  return _dataSource->insert(ProjectCompanionMapper::toCompanion(project, _clock.now()));
}

async::Task<DeletedTarget> ProjectRepositoryImpl::delete_(std::int64_t projectId) {
  return _dataSource->deleteAndDetach(projectId);
}

async::Task<void> ProjectRepositoryImpl::putBack(DeletedTarget deleted) {
  return _dataSource->putBack(std::move(deleted), _clock.now());
}

async::Task<std::vector<Task>> TaskRepositoryImpl::activeTasks() {
  co_return db::entitiesOf<TaskRowMapper>(co_await _dataSource->activeTasks());
}

async::Task<std::int64_t> TaskRepositoryImpl::create(Task task) {
  return _dataSource->insert(TaskCompanionMapper::toCompanion(task, _clock.now()));
}

async::Task<DeletedTarget> TaskRepositoryImpl::delete_(std::int64_t taskId) {
  return _dataSource->deleteAndDetach(taskId);
}

}  // namespace vimo
