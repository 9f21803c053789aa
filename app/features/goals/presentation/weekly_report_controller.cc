/*
 * Sends a notification with the previous week's total and session count. maybeSend passes three
 * gates, each of which ends it quietly: an attempt already made in this run, the report switched
 * off in the settings, or this week's Monday already stored under kLastKey. Only then are the
 * statistics read and the week marked as done.
 */
#include "app/features/goals/presentation/weekly_report_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

WeeklyReportController::WeeklyReportController(std::shared_ptr<SettingsRepository> settings,
                                               std::shared_ptr<StatsRepository> stats,
                                               std::shared_ptr<LocalNotification> notifications,
                                               std::shared_ptr<KeyValueStore> store,
                                               const Clock& clock)
    : _settings(std::move(settings)),
      _stats(std::move(stats)),
      _notifications(std::move(notifications)),
      _store(std::move(store)),
      _clock(clock) {}

std::string WeeklyReportController::markerOf(LocalDateTime date) {
  return std::to_string(date.year()) + "-" + std::to_string(date.month()) + "-" +
         std::to_string(date.day());
}

async::Task<void> WeeklyReportController::maybeSend(BodyBuilder bodyBuilder, std::string title) {
  if (_attempted) co_return;
  _attempted = true;  // before any wait: rebuilds meanwhile do nothing
  if (!co_await _settings->weeklyReportEnabled()) co_return;
  const auto today = _clock.now();
  // Back to this week's Monday: on a Wednesday weekday() is 3, so two days come off.
  const auto monday = markerOf(today.startOfDay().addDays(-(today.weekday() - 1)));
  if (_store->getString(kLastKey) == monday) co_return;
  const auto lastWeek =
      co_await _stats->statsFor(StatsPeriod::week, today.addDays(-7), StatsFilter{});
  if (lastWeek.total > Duration(0)) {
    async::startWithoutWaiting(
        _notifications->showNotification(title, bodyBuilder(lastWeek.total, lastWeek.sessionCount)),
        "the weekly summary");
  }
  // Stored also when last week was empty, so it is not looked up again; a report switched off
  // stores nothing, and a later run in the same week can still send it.
  co_await _store->setString(kLastKey, monday);
}

}  // namespace vimo
