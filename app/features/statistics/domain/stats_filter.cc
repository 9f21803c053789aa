/*
 * Tests a session's project and tags against a filter: each part that is set must hold, so an
 * empty filter passes everything.
 */
#include <algorithm>

#include "app/features/statistics/domain/stats.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {

bool StatsFilter::matches(const std::optional<std::int64_t>& project,
                          const std::vector<std::string>& tags) const {
  // A session without a project fails a filter that names one.
  if (projectId && project != projectId) return false;
  if (tag && std::none_of(tags.begin(), tags.end(),
                          [this](const std::string& each) { return sameTag(each, *tag); }))
    return false;
  return true;
}

}  // namespace vimo
