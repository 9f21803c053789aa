/*
 * Checks that the weekly summary goes out at most once per calendar week, covers the week before
 * the current one and remembers what it did across runs. Each test saves sessions, sets the fake
 * clock and calls send(), which builds a new controller over the shared settings, store and
 * notifications. The memory between runs is the key "weekly_report_last" in the store, holding the
 * Monday of the current week. Tests read that key and the list of shown notifications.
 */
#include "app//features/goals/presentation/weekly_report_controller.h"

#include <gtest/gtest.h>

#include "app/core/l10n/app_localizations.h"
#include "app/core/utils/format_hms.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

using L = LocalDateTime;
using std::chrono::hours;

class WeeklyReportTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(openDatabase()), time);
    store = std::make_shared<KeyValueStore>(home.root() / "settings.json", time);
    settings = std::make_shared<SharedPrefsSettingsRepository>(store);
    // The report is switched on here; a test of the off state has to switch it off itself.
    await(settings->setWeeklyReportEnabled(true));
  }
  // A new run of the application.
  void send(const AppLocalizations& texts) {
    // A new controller over the same store remembers nothing itself, so what stops a second report
    // in a later run is the stored marker.
    auto controller = std::make_shared<WeeklyReportController>(
        settings, std::make_shared<StatsRepositoryImpl>(sessions), notifications, store, time);
    auto builder = [&texts](Duration total, int n) {
      return texts.weeklyBody(formatHms(total), n);
    };
    await(controller->maybeSend(builder, texts.weeklyTitle()));
    await(controller->maybeSend(builder, texts.weeklyTitle()));  // same run: nothing
  }
  void save(L start, Duration active) {
    // The end is start plus active time with no idle time, so the total of the report is the sum
    // of the durations passed in.
    await(sessions->saveSession(
        {std::nullopt, start, start + active, active, Duration(0), std::nullopt, std::nullopt}));
  }

  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 16, 9)};  // a Wednesday
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<KeyValueStore> store;
  std::shared_ptr<SharedPrefsSettingsRepository> settings;
  std::shared_ptr<testing::FakeLocalNotification> notifications =
      std::make_shared<testing::FakeLocalNotification>();
  const AppLocalizations en = englishTexts();
  const AppLocalizations fr = frenchTexts();
};

TEST_F(WeeklyReportTest, SummarisesThePreviousWeekOncePerWeek) {
  // 8 to 11 December lie in the week that began on Monday the 7th: 4 times 45 minutes gives the
  // 03:00:00 across 4 sessions below.
  for (int i = 0; i < 4; ++i) save(L::local(2026, 12, 8 + i, 10), minutes(45));
  save(L::local(2026, 12, 15, 10), hours(5));  // this week: not in the summary
  send(en);
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].first, "Weekly summary");
  EXPECT_EQ(notifications->shown[0].second, "Last week: 03:00:00 across 4 sessions.");
  EXPECT_EQ(store->getString("weekly_report_last"), "2026-12-14");

  // Weeks run from Monday to Sunday, so the 20th still belongs to the week of the 14th and the
  // marker holds.
  time.setNow(L::local(2026, 12, 20, 22));  // Sunday, same week
  send(en);
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST_F(WeeklyReportTest, AnEmptyWeekSendsNothingButIsMarked) {
  // A stored session of zero length does not make a week worth reporting. The marker is written
  // all the same, so the empty week is not looked at again.
  save(L::local(2026, 12, 9, 10), Duration(0));
  send(fr);
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_EQ(store->getString("weekly_report_last"), "2026-12-14");
}

TEST_F(WeeklyReportTest, OffMeansUntouchedAndASundayReportsTheWeekBefore) {
  // While off, no marker is written; otherwise switching the report on later in the same week
  // would find the week already done.
  await(settings->setWeeklyReportEnabled(false));
  save(L::local(2026, 12, 8, 10), hours(1));
  send(en);
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_FALSE(store->containsKey("weekly_report_last"));

  await(settings->setWeeklyReportEnabled(true));
  time.setNow(L::local(2026, 12, 20, 8));  // Sunday: this week began on the 14th
  send(fr);
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].first, "Récap de la semaine");
  EXPECT_EQ(notifications->shown[0].second, "Semaine passée : 01:00:00 sur 1 session.");
  // Month and day are not padded with zeros. A marker is compared with stored text, so a change of
  // format would make the current week look unreported.
  EXPECT_EQ(WeeklyReportController::markerOf(L::local(2025, 3, 3)), "2025-3-3");
}

}  // namespace
}  // namespace vimo
