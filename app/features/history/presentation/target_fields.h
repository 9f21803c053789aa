#pragma once

#include <gtkmm/comboboxtext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/projects/domain/project.h"

namespace vimo {

// A project and a task to choose, the task among the chosen project's only:
// the pair every dialog that sets a session's target shows.
struct TargetFields {
  Gtk::ComboBoxText project, task;
  std::vector<Task> tasks;
  std::string noTask;

  // Offers "no project" and `projects`, "no task" and `tasks`, with the
  // initial choice selected (or none when it is not offered).
  void offer(const std::string& noProjectText, const std::string& noTaskText,
             const std::vector<Project>& projects, std::vector<Task> allTasks,
             std::optional<std::int64_t> projectId, std::optional<std::int64_t> taskId);
  [[nodiscard]] std::optional<std::int64_t> projectId() const;
  // None without a project.
  [[nodiscard]] std::optional<std::int64_t> taskId() const;

 private:
  void offerTasksOf(std::optional<std::int64_t> projectId, std::optional<std::int64_t> chosen);
};

}  // namespace vimo
