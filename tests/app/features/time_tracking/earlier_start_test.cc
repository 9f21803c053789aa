#include "app/features/time_tracking/domain/earlier_start.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using std::chrono::minutes;

TEST(EarlierStartTest, MovesBackOnlyIntoFreeTimeOfTheSameDay) {
  testing::ScopedTimeZone paris{"Europe/Paris"};
  const auto at = [](int hour, int minute) {
    return LocalDateTime::local(2026, 12, 15, hour, minute);
  };
  // Two stored sessions before the open one (09:40): 07:00–08:00, 08:30–09:15.
  const std::vector<WorkSession> stored{
      {1, at(8, 30), at(9, 15), minutes(45), minutes(0), std::nullopt, std::nullopt},
      {2, at(7, 0), at(8, 0), minutes(60), minutes(0), std::nullopt, std::nullopt},
      // Another device's session that starts later than the open one does
      // not hold it back.
      {3, at(9, 50), at(10, 0), minutes(10), minutes(0), std::nullopt, std::nullopt}};
  struct Case {
    LocalDateTime requested;
    std::optional<EarlierStartRefusal> expected;
  };
  const Case cases[] = {
      {at(9, 20), std::nullopt},
      {at(9, 15), std::nullopt},  // right at the previous end
      {at(9, 14), EarlierStartRefusal{EarlierStartProblem::beforePreviousEnd, at(9, 15)}},
      {at(9, 40), EarlierStartRefusal{EarlierStartProblem::notEarlier, {}}},
      {at(10, 0), EarlierStartRefusal{EarlierStartProblem::notEarlier, {}}},
      {at(9, 40) - std::chrono::hours(10),
       EarlierStartRefusal{EarlierStartProblem::beforeMidnight, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested.millisecondsSinceEpoch());
    EXPECT_EQ(earlierStartRefusal(c.requested, at(9, 40), stored), c.expected);
  }
  // The day's first session may go back to midnight itself.
  EXPECT_EQ(earlierStartRefusal(at(0, 0), at(6, 0), {}), std::nullopt);
}

}  // namespace
}  // namespace vimo
