/*
 * Builds a target's label by looking up the project, then the task among that project's tasks.
 */
#include "app/features/projects/domain/target_name.h"

#include <algorithm>

namespace vimo {

std::optional<std::string> targetName(const std::vector<Project>& projects,
                                      const std::map<std::int64_t, std::vector<Task>>& tasks,
                                      std::optional<std::int64_t> project,
                                      std::optional<std::int64_t> task) {
  if (!project) return std::nullopt;
  // The wanted id is present here, so a project without an id can't match.
  const auto owner = std::find_if(projects.begin(), projects.end(),
                                  [&](const Project& each) { return each.id == project; });
  if (owner == projects.end()) return std::nullopt;
  std::string name = owner->name;
  if (!task) return name;
  if (const auto list = tasks.find(*project); list != tasks.end()) {
    for (const auto& each : list->second) {
      if (each.id == task) return name + " / " + each.name;
    }
  }
  // A task that isn't in the list still gives the project's name, so a result does not prove that
  // the task exists.
  return name;
}

}  // namespace vimo
