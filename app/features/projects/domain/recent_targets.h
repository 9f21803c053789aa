#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/projects/domain/project.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

struct RecentTarget {
  std::int64_t projectId = 0;
  std::optional<std::int64_t> taskId;
  // "Client website / Checkout page", as the board names it.
  std::string name;

  friend bool operator==(const RecentTarget&, const RecentTarget&) = default;
};

// The targets of `sessions` most recently worked on first, each once, at
// most `limit`: only those the board still holds (`projects`, `tasks`: the
// active ones), without `except` (the one being tracked, which cannot be
// switched to). Sessions without a project name no target.
std::vector<RecentTarget> recentTargets(const std::vector<WorkSession>& sessions,
                                        const std::vector<Project>& projects,
                                        const std::map<std::int64_t, std::vector<Task>>& tasks,
                                        std::optional<RecentTarget> except, std::size_t limit);

}  // namespace vimo
