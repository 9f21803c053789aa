#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/projects/domain/project.h"

namespace vimo {

// What a session tracking `project` and `task` is called, as the board names
// them: "Client website / Checkout page", "Client website" without a task;
// none when it tracks no project, or one the lists do not hold.
std::optional<std::string> targetName(const std::vector<Project>& projects,
                                      const std::map<std::int64_t, std::vector<Task>>& tasks,
                                      std::optional<std::int64_t> project,
                                      std::optional<std::int64_t> task);

}  // namespace vimo
