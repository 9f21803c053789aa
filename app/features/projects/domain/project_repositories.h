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
  virtual async::Task<std::int64_t> create(Project project) = 0;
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
  virtual async::Task<std::int64_t> create(Task task) = 0;
  // Deletes the task and detaches its sessions (they keep the project).
  virtual async::Task<DeletedTarget> delete_(std::int64_t taskId) = 0;
};

}  // namespace vimo
