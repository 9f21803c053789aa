#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/features/statistics/domain/stats.h"

namespace vimo {

// The session being tracked, not stored yet: the statistics count it as the
// main screen's TODAY does, in the bucket and on the day it started.
struct OpenSession {
  LocalDateTime startedAt;
  Duration active{0};
  std::optional<std::int64_t> projectId;
  std::vector<std::string> tags;
};

// The stored figures of a period with the open session added when it
// started within the period (and is on the project or carries the tag
// `filter` names, if any).
PeriodStats withOpenSession(PeriodStats stored, const std::optional<OpenSession>& open,
                            const StatsFilter& filter);
// The same for the days of the heatmap.
std::vector<DayActivity> withOpenSession(std::vector<DayActivity> days,
                                         const std::optional<OpenSession>& open,
                                         const StatsFilter& filter);

}  // namespace vimo
