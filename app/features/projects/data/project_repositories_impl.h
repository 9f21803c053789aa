#pragma once

#include <memory>

#include "app/core/time/clock.h"
#include "app/features/projects/data/project_local_data_sources.h"
#include "app/features/projects/domain/project_repositories.h"

namespace vimo {

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class ProjectRepositoryImpl final : public ProjectRepository {
 public:
  ProjectRepositoryImpl(std::shared_ptr<ProjectLocalDataSource> dataSource, const Clock& clock)
      : _dataSource(std::move(dataSource)), _clock(clock) {}

  async::Task<std::vector<Project>> activeProjects() override;
  async::Task<std::vector<Project>> archivedProjects() override;
  async::Task<std::int64_t> create(Project project) override;
  async::Task<void> rename(std::int64_t projectId, std::string name) override;
  async::Task<void> setArchived(std::int64_t projectId, bool archived) override;
  async::Task<std::int64_t> sessionCount(std::int64_t projectId) override;
  async::Task<DeletedTarget> delete_(std::int64_t projectId) override;
  async::Task<void> putBack(DeletedTarget deleted) override;

 private:
  std::shared_ptr<ProjectLocalDataSource> _dataSource;
  const Clock& _clock;
};

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class TaskRepositoryImpl final : public TaskRepository {
 public:
  TaskRepositoryImpl(std::shared_ptr<TaskLocalDataSource> dataSource, const Clock& clock)
      : _dataSource(std::move(dataSource)), _clock(clock) {}

  async::Task<std::vector<Task>> activeTasks() override;
  async::Task<std::vector<Task>> archivedTasks() override;
  async::Task<std::int64_t> create(Task task) override;
  async::Task<void> rename(std::int64_t taskId, std::string name) override;
  async::Task<void> setArchived(std::int64_t taskId, bool archived) override;
  async::Task<std::int64_t> sessionCount(std::int64_t taskId) override;
  async::Task<DeletedTarget> delete_(std::int64_t taskId) override;

 private:
  std::shared_ptr<TaskLocalDataSource> _dataSource;
  const Clock& _clock;
};

}  // namespace vimo
