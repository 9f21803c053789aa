#include "app/features/time_tracking/domain/overlapping_sessions.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

LocalDateTime at(int hour, int minute = 0) {
  return LocalDateTime::local(2026, 12, 16, hour, minute);
}

TEST(OverlappingSessionsTest, TimeTwoDevicesTrackedAtOnceCountsOnce) {
  using Counted = std::map<std::int64_t, Duration>;
  const struct {
    const char* what;
    std::vector<TrackedSpan> spans;
    Counted counted;
  } cases[] = {
      {"apart",
       {{1, at(9), at(10), hours(1), ""}, {2, at(10), at(11), hours(1), "laptop"}},
       {{1, hours(1)}, {2, hours(1)}}},
      // The desktop left running (mostly paused) while the laptop was used:
      // the laptop's two hours whole, the desktop's hour over eight counted
      // for the six hours outside them.
      {"left running",
       {{1, at(9), at(17), hours(1), ""}, {2, at(10), at(12), hours(2), "laptop"}},
       {{1, minutes(45)}, {2, hours(2)}}},
      {"one device's own never overlap",
       {{1, at(9), at(11), hours(2), ""}, {2, at(10), at(12), hours(2), ""}},
       {{1, hours(2)}, {2, hours(2)}}},
      {"a tie goes to the smaller id",
       {{7, at(9), at(10), hours(1), "laptop"}, {3, at(9), at(10), hours(1), ""}},
       {{3, hours(1)}, {7, Duration(0)}}},
      // Covered by two greater sessions at once: the union is left out once.
      {"three devices",
       {{1, at(9), at(13), hours(1), ""},
        {2, at(9), at(11), hours(2), "laptop"},
        {3, at(10), at(12), hours(2), "tablet"}},
       {{1, minutes(15)}, {2, hours(2)}, {3, hours(1)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(countedOnce(c.spans), c.counted) << c.what;

  const std::map<std::int64_t, std::vector<std::int64_t>> overlaps{
      {1, {2, 3}}, {2, {1, 3}}, {3, {1, 2}}};
  EXPECT_EQ(overlapsBetweenDevices(cases[4].spans), overlaps);
  EXPECT_TRUE(overlapsBetweenDevices(cases[2].spans).empty());
}

}  // namespace
}  // namespace vimo
