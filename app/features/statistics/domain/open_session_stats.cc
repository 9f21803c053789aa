#include "app/features/statistics/domain/open_session_stats.h"

namespace vimo {
namespace {

bool counts(const std::optional<OpenSession>& open, const StatsFilter& filter) {
  return open && open->active > Duration(0) && filter.matches(open->projectId, open->tags);
}

}  // namespace

PeriodStats withOpenSession(PeriodStats stored, const std::optional<OpenSession>& open,
                            const StatsFilter& filter) {
  if (!counts(open, filter) || open->startedAt < stored.start || !(open->startedAt < stored.end))
    return stored;
  stored.total += open->active;
  ++stored.sessionCount;
  // The bucket it started in: the last one that begins at or before it.
  TimeBucket* into = nullptr;
  for (auto& bucket : stored.buckets) {
    if (bucket.start <= open->startedAt) into = &bucket;
  }
  if (into != nullptr) into->total += open->active;
  // As the stored figures choose it: the first strictly greater total wins.
  stored.busiest.reset();
  for (const auto& bucket : stored.buckets) {
    if (bucket.total > Duration(0) && (!stored.busiest || bucket.total > stored.busiest->total))
      stored.busiest = bucket;
  }
  return stored;
}

std::vector<DayActivity> withOpenSession(std::vector<DayActivity> days,
                                         const std::optional<OpenSession>& open,
                                         const StatsFilter& filter) {
  if (!counts(open, filter)) return days;
  const long day = open->startedAt.civilDay();
  for (auto& each : days) {
    if (each.date.civilDay() == day) each.total += open->active;
  }
  return days;
}

}  // namespace vimo
