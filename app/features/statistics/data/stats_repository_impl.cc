/*
 * Turns stored sessions into totals per hour or day, for one period or for a run of days. A period
 * is first fixed as a half-open range and split into bucket starts; then the sessions of that
 * range are fetched, filtered and added up by index. The range, the bucket starts and the bucket
 * index must agree with one another, since a total is matched to its start by position alone.
 */
#include "app/features/statistics/data/stats_repository_impl.h"

namespace vimo {
namespace {

// Hours already start at 0, while weekdays and days of the month start at 1 and are shifted: the
// 1st goes to index 0, the 31st to index 30.
std::size_t bucketOf(StatsPeriod period, LocalDateTime startedAt) {
  switch (period) {
    case StatsPeriod::day:
      return static_cast<std::size_t>(startedAt.hour());
    case StatsPeriod::week:
      return static_cast<std::size_t>(startedAt.weekday() - 1);
    case StatsPeriod::month:
      return static_cast<std::size_t>(startedAt.day() - 1);
  }
  // Reached only by a value outside the enum.
  return 0;
}

}  // namespace

std::pair<LocalDateTime, LocalDateTime> StatsRepositoryImpl::_range(StatsPeriod period,
                                                                    LocalDateTime anchor) {
  const auto midnight = anchor.startOfDay();
  switch (period) {
    case StatsPeriod::day:
      return {midnight, midnight.addDays(1)};
    case StatsPeriod::week: {
      // Monday is weekday 1, so a Wednesday (3) goes back two days and a Monday stays where it is.
      const auto monday = midnight.addDays(-(anchor.weekday() - 1));
      return {monday, monday.addDays(7)};
    }
    case StatsPeriod::month: {
      const auto first = LocalDateTime::local(anchor.year(), anchor.month(), 1);
      return {first, first.addMonths(1)};
    }
  }
  return {midnight, midnight.addDays(1)};
}

// Expects the start that _range gives for the same period; another start would shift the buckets
// against the indexes of bucketOf.
std::vector<LocalDateTime> StatsRepositoryImpl::_bucketStarts(StatsPeriod period,
                                                              LocalDateTime start) {
  std::vector<LocalDateTime> starts;
  switch (period) {
    case StatsPeriod::day:
      // One bucket per hour on the clock, 24 on any date, so the hour of a session is its index.
      for (int h = 0; h < 24; ++h)
        starts.push_back(LocalDateTime::local(start.year(), start.month(), start.day(), h));
      break;
    case StatsPeriod::week:
      for (int d = 0; d < 7; ++d) starts.push_back(start.addDays(d));
      break;
    case StatsPeriod::month: {
      // Walking up to the next month gives as many buckets as the month has days, without a table
      // of lengths.
      const auto next = start.addMonths(1);
      for (auto day = start; day < next; day = day.addDays(1)) starts.push_back(day);
      break;
    }
  }
  return starts;
}

async::Task<PeriodStats> StatsRepositoryImpl::statsFor(StatsPeriod period, LocalDateTime anchor,
                                                       StatsFilter filter) {
  const auto [start, end] = _range(period, anchor);
  const auto starts = _bucketStarts(period, start);
  std::vector<Duration> totals(starts.size(), Duration(0));
  const auto sessions = co_await _sessions->countedSessionsBetween(start, end);
  PeriodStats stats;
  stats.period = period;
  stats.start = start;
  stats.end = end;
  // Break counts cover the whole period: the project and tag filter applies to sessions only.
  if (_breaks) stats.breaks = co_await _breaks->countsBetween(start, end);
  for (const auto& session : sessions) {
    if (!filter.matches(session.projectId, session.words.tags)) continue;
    const auto index = bucketOf(period, session.startedAt);
    // The check guards the write into totals. The period's total and session count below are
    // raised regardless of it.
    if (index < totals.size()) totals[index] += session.active;
    stats.total += session.active;
    ++stats.sessionCount;
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    stats.buckets.push_back({starts[i], totals[i]});
    // The busiest bucket stays unset when no bucket has any time.
    const auto& bucket = stats.buckets.back();
    // The first strictly greater total wins: ties leave the earliest bucket.
    if (bucket.total > Duration(0) && (!stats.busiest || bucket.total > stats.busiest->total)) {
      stats.busiest = bucket;
    }
  }
  co_return stats;
}

async::Task<std::vector<DayActivity>> StatsRepositoryImpl::dailyActivity(LocalDateTime from,
                                                                         LocalDateTime to,
                                                                         StatsFilter filter) {
  const auto start = from.startOfDay();
  const auto sessions = co_await _sessions->countedSessionsBetween(start, to);
  std::vector<DayActivity> days;
  // Only days that end by "to" are listed: from Monday to Wednesday 15:00 gives Monday and
  // Tuesday.
  for (auto day = start; day.addDays(1) <= to; day = day.addDays(1))
    days.push_back({day, Duration(0)});
  const long firstDay = start.civilDay();
  for (const auto& session : sessions) {
    if (!filter.matches(session.projectId, session.words.tags)) continue;
    // Subtracting calendar day numbers gives the index directly, whatever the time of day. In that
    // example a Wednesday session gets index 2, beyond the two days listed, and is left out.
    const auto index = session.startedAt.civilDay() - firstDay;
    if (index >= 0 && static_cast<std::size_t>(index) < days.size())
      days[index].total += session.active;
  }
  co_return days;
}

async::Task<std::vector<std::string>> StatsRepositoryImpl::tagsInUse() {
  // Which spellings count as the same tag is decided by distinctTags, not here.
  co_return distinctTags(co_await _sessions->storedTagSpellings());
}

}  // namespace vimo
