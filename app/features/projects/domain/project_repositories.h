#pragma once

#include <cstdint>
#include <vector>

#include "app/core/async/task.h"
#include "app/features/projects/domain/project.h"

namespace vimo {

class ProjectRepository {
 public:
  virtual ~ProjectRepository() = default;
  // Projects not archived, by name (byte order: "Zeta" before "alpha").
  virtual async::Task<std::vector<Project>> activeProjects() = 0;
  // Archived ones, by name: off the board, their sessions and names kept.
  virtual async::Task<std::vector<Project>> archivedProjects() = 0;
  virtual async::Task<std::int64_t> create(Project project) = 0;
  virtual async::Task<void> rename(std::int64_t projectId, std::string name) = 0;
  virtual async::Task<void> setArchived(std::int64_t projectId, bool archived) = 0;
  // How many stored sessions name it.
  virtual async::Task<std::int64_t> sessionCount(std::int64_t projectId) = 0;
  // Deletes the project and its tasks and detaches their sessions, in one go;
  // returns what it took away.
  virtual async::Task<DeletedTarget> delete_(std::int64_t projectId) = 0;
  // Undoes a deletion of a project or of a task, in one go: the rows come back
  // with their ids, and each detached session gets its target back unless it
  // was given another one meanwhile.
  virtual async::Task<void> putBack(DeletedTarget deleted) = 0;
};

class TaskRepository {
 public:
  virtual ~TaskRepository() = default;
  virtual async::Task<std::vector<Task>> activeTasks() = 0;
  virtual async::Task<std::vector<Task>> archivedTasks() = 0;
  virtual async::Task<std::int64_t> create(Task task) = 0;
  virtual async::Task<void> rename(std::int64_t taskId, std::string name) = 0;
  virtual async::Task<void> setArchived(std::int64_t taskId, bool archived) = 0;
  virtual async::Task<std::int64_t> sessionCount(std::int64_t taskId) = 0;
  // Deletes the task and detaches its sessions (they keep the project).
  virtual async::Task<DeletedTarget> delete_(std::int64_t taskId) = 0;
};

}  // namespace vimo
