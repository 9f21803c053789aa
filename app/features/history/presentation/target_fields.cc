/*
 * Fills a project box and a task box, reads the choice back from their row ids, and refills the
 * tasks whenever the project changes.
 */
#include "app/features/history/presentation/target_fields.h"

namespace vimo {
namespace {

std::string idText(std::optional<std::int64_t> id) { return id ? std::to_string(*id) : ""; }

// Empty text is the id of the "no project" and "no task" rows, so it reads as no id.
std::optional<std::int64_t> idOf(const Glib::ustring& text) {
  if (text.empty()) return std::nullopt;
  return std::stoll(text);
}

}  // namespace

void TargetFields::offer(const std::string& noProjectText, const std::string& noTaskText,
                         const std::vector<Project>& projects, std::vector<Task> allTasks,
                         std::optional<std::int64_t> projectId,
                         std::optional<std::int64_t> taskId) {
  noTask = noTaskText;
  tasks = std::move(allTasks);
  project.append("", noProjectText);
  for (const auto& p : projects) {
    // Without an id, a project would share the empty row id of "no project".
    if (p.id) project.append(idText(p.id), p.name);
  }
  project.set_active_id(idText(projectId));
  if (project.get_active_row_number() < 0) project.set_active(0);
  offerTasksOf(projectId, taskId);
  // A change of project drops the chosen task; this-> reaches the method, which the parameter
  // projectId hides.
  project.signal_changed().connect([this] { offerTasksOf(this->projectId(), std::nullopt); });
}

std::optional<std::int64_t> TargetFields::projectId() const {
  return idOf(project.get_active_id());
}

std::optional<std::int64_t> TargetFields::taskId() const {
  if (!projectId()) return std::nullopt;
  return idOf(task.get_active_id());
}

void TargetFields::offerTasksOf(std::optional<std::int64_t> projectId,
                                std::optional<std::int64_t> chosen) {
  task.remove_all();
  task.append("", noTask);
  for (const auto& t : tasks) {
    if (projectId && t.projectId == *projectId && t.id) task.append(idText(t.id), t.name);
  }
  task.set_active_id(idText(chosen));
  // After remove_all, an id that is not among the rows leaves none active (-1), so row 0, "no
  // task", is chosen.
  if (task.get_active_row_number() < 0) task.set_active(0);
  task.set_sensitive(projectId.has_value());
}

}  // namespace vimo
