#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/platform/key_value_store.h"
#include "app/core/platform/local_notification.h"
#include "app/core/state/lifecycle.h"
#include "app/core/time/clock.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/statistics/domain/stats.h"

namespace vimo {

// Once per calendar week, at the first start, the summary of the previous week.
class WeeklyReportController : public Lifecycle {
 public:
  static constexpr const char* kLastKey = "weekly_report_last";
  using BodyBuilder = std::function<std::string(Duration total, int sessions)>;

  WeeklyReportController(std::shared_ptr<SettingsRepository> settings,
                         std::shared_ptr<StatsRepository> stats,
                         std::shared_ptr<LocalNotification> notifications,
                         std::shared_ptr<KeyValueStore> store, const Clock& clock);

  // Does its work at most once per run: later calls return at once.
  async::Task<void> maybeSend(BodyBuilder bodyBuilder, std::string title);

  // "2025-3-3": the marker form of a date.
  static std::string markerOf(LocalDateTime date);

 private:
  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<StatsRepository> _stats;
  std::shared_ptr<LocalNotification> _notifications;
  std::shared_ptr<KeyValueStore> _store;
  const Clock& _clock;
  bool _attempted = false;
};

}  // namespace vimo
