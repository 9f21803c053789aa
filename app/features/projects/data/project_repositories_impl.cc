#include "app/features/projects/data/project_repositories_impl.h"

#include "app/features/projects/data/project_mappers.h"

namespace vimo {

async::Task<std::vector<Project>> ProjectRepositoryImpl::activeProjects() {
  const auto rows = co_await _dataSource->activeProjects();
  std::vector<Project> projects;
  projects.reserve(rows.size());
  for (const auto& row : rows) projects.push_back(ProjectRowMapper::toEntity(row));
  co_return projects;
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
  const auto rows = co_await _dataSource->activeTasks();
  std::vector<Task> tasks;
  tasks.reserve(rows.size());
  for (const auto& row : rows) tasks.push_back(TaskRowMapper::toEntity(row));
  co_return tasks;
}

async::Task<std::int64_t> TaskRepositoryImpl::create(Task task) {
  return _dataSource->insert(TaskCompanionMapper::toCompanion(task, _clock.now()));
}

async::Task<DeletedTarget> TaskRepositoryImpl::delete_(std::int64_t taskId) {
  return _dataSource->deleteAndDetach(taskId);
}

}  // namespace vimo
