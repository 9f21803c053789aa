#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vimo {

struct Project {
  std::optional<std::int64_t> id;
  std::string name;
  std::optional<std::string> color;
  bool archived = false;

  friend bool operator==(const Project&, const Project&) = default;
};

struct Task {
  std::optional<std::int64_t> id;
  std::int64_t projectId = 0;
  std::string name;
  bool archived = false;

  friend bool operator==(const Task&, const Task&) = default;
};

// What deleting a project or a task took away, enough to put it back as it
// was: the project with its tasks, or the one task, and the stored sessions
// that were detached from them, with the target each had.
struct DeletedTarget {
  struct DetachedSession {
    std::int64_t id = 0;
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;

    friend bool operator==(const DetachedSession&, const DetachedSession&) = default;
  };

  std::optional<Project> project;  // absent when a task alone was deleted
  std::vector<Task> tasks;
  std::vector<DetachedSession> sessions;

  // Nothing matched the id: nothing was deleted.
  [[nodiscard]] bool empty() const { return !project && tasks.empty(); }
  friend bool operator==(const DeletedTarget&, const DeletedTarget&) = default;
};

}  // namespace vimo
