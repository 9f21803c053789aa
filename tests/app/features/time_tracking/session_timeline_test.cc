/*
 * Replays lists of observations through a session timeline and checks how it splits the time into
 * active and idle. Each observation becomes a reading of three clocks, wall, awake and since boot,
 * fed in order to a timeline started at t0. An awake step belongs to the state the earlier reading
 * left, though the start of input idleness also moves up to a threshold of active time back to
 * idle. Time asleep is how much further the boot clock went than the awake clock, and it goes to
 * idle in either state. The later tests go on to absences: counting the last one as work, or
 * cutting the session there.
 */
#include "app/features/time_tracking/domain/session_timeline.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

using std::chrono::hours;

const auto t0 = LocalDateTime::fromMicrosecondsSinceEpoch(1'765'800'000'000'000);

struct Observation {
  Duration at;  // awake time since t0
  bool forcedPause;
  bool userIdle;
  // Unlike at and wallShift, this is for one step only; readings() adds the steps up.
  Duration sleptBefore{0};  // the machine slept this long since the previous observation
  Duration wallShift{0};    // the wall clock was moved by this much since t0
};

struct Case {
  const char* name;
  Duration threshold;
  std::vector<Observation> observations;
  Duration active;
  Duration idle;
  bool idling;
};

// The two origins differ by 5 hours, as after earlier sleep, so only growth since the start may
// count: comparing the clocks' absolute values would find 5 hours of sleep that never fell in the
// session.
const Duration awakeOrigin = hours(2);
const Duration bootOrigin = hours(7);

// Where the three clocks stand at each observation.
std::vector<ClockReading> readings(const std::vector<Observation>& observations) {
  std::vector<ClockReading> out;
  Duration slept(0);
  for (const auto& o : observations) {
    slept += o.sleptBefore;
    // Sleep moves the wall and boot clocks but not the awake one. With 8 hours slept between
    // observations at 10 s and 11 s, boot goes from 7 h 10 s to 15 h 11 s while awake goes from 2
    // h 10 s to 2 h 11 s; the difference in growth is the 8 hours.
    out.push_back({t0 + o.at + slept + o.wallShift, awakeOrigin + o.at, bootOrigin + o.at + slept});
  }
  return out;
}

SessionTimeline replay(const Case& c) {
  SessionTimeline timeline({t0, awakeOrigin, bootOrigin}, c.threshold);
  const auto at = readings(c.observations);
  for (std::size_t i = 0; i < at.size(); ++i) {
    timeline.observe(at[i], c.observations[i].forcedPause, c.observations[i].userIdle);
  }
  return timeline;
}

// Both ends are included, so adjoining runs must not share a second: 1 to 399, then 400 to 499.
std::vector<Observation> everySecond(int from, int to, bool forcedPause, bool userIdle) {
  std::vector<Observation> out;
  for (int s = from; s <= to; ++s) out.push_back({seconds(s), forcedPause, userIdle});
  return out;
}

std::vector<Observation> concat(std::vector<std::vector<Observation>> parts) {
  std::vector<Observation> out;
  for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// In the worked example the step up to 400 s is first credited to active, then the threshold moves
// back: 400 - 300 = 100 active, 300 idle. The 100 s until the return go to idle, and the next 10
// to active. A move cannot take more than there is, so 120 s active under a threshold of 300 gives
// 0 active and 120 idle.
TEST(SessionTimelineTest, SplitsTimeAsSpecifiedCaseByCase) {
  // The threshold moves only when input idleness starts from a running state. Lock first: 100 s
  // active, then two steps of 10 s idle, with no move at 110 s. Idleness first: 100 - 60 = 40
  // active and 60 idle, then the same two steps make 80 idle.
  const Case cases[] = {
      // The user stops typing at 100 s; idleness is reported from 400 s; back at 500 s.
      {"worked example at the crossing", seconds(300),
       concat({everySecond(1, 399, false, false), everySecond(400, 400, false, true)}),
       seconds(100), seconds(300), true},
      {"worked example on return", seconds(300),
       concat({everySecond(1, 399, false, false), everySecond(400, 499, false, true),
               everySecond(500, 500, false, false)}),
       seconds(100), seconds(400), false},
      {"worked example after return", seconds(300),
       concat({everySecond(1, 399, false, false), everySecond(400, 499, false, true),
               everySecond(500, 510, false, false)}),
       seconds(110), seconds(400), false},
      {"observation at creation changes nothing",
       seconds(300),
       {{seconds(0), false, false}},
       seconds(0),
       seconds(0),
       false},
      {"8 h awake step while running goes to active",
       seconds(300),
       {{seconds(10), false, false}, {hours(8) + seconds(10), false, false}},
       hours(8) + seconds(10),
       seconds(0),
       false},
      {"8 h awake step while idling goes to idle",
       seconds(300),
       {{seconds(10), true, false}, {hours(8) + seconds(10), false, false}},
       seconds(10),
       hours(8),
       false},
      {"8 h asleep while running goes to idle, unannounced",
       seconds(300),
       {{seconds(10), false, false}, {seconds(11), false, false, hours(8)}},
       seconds(11),
       hours(8),
       false},
      {"8 h asleep while paused goes to idle",
       seconds(300),
       {{seconds(10), true, false}, {seconds(11), false, false, hours(8)}},
       seconds(10),
       hours(8) + seconds(1),
       false},
      {"move is capped by the active time",
       seconds(300),
       {{seconds(120), false, true}},
       seconds(0),
       seconds(120),
       true},
      {"pause and idle together move nothing",
       seconds(300),
       {{seconds(120), true, true}},
       seconds(120),
       seconds(0),
       true},
      {"lock then input idleness: no second move",
       seconds(60),
       {{seconds(100), true, false}, {seconds(110), false, true}, {seconds(120), false, true}},
       seconds(100),
       seconds(20),
       true},
      {"input idleness then lock: no second move",
       seconds(60),
       {{seconds(100), false, true}, {seconds(110), true, true}, {seconds(120), true, false}},
       seconds(40),
       seconds(80),
       true},
      {"zero threshold moves nothing",
       seconds(0),
       {{seconds(50), false, true}},
       seconds(50),
       seconds(0),
       true},
      {"wall clock set back an hour changes no duration",
       seconds(300),
       {{seconds(100), false, false},
        {seconds(101), false, false, Duration(0), -hours(1)},
        {seconds(105), false, false, Duration(0), -hours(1)}},
       seconds(105),
       seconds(0),
       false},
      {"wall clock set forward an hour changes no duration",
       seconds(300),
       {{seconds(100), false, false}, {seconds(101), false, false, Duration(0), hours(1)}},
       seconds(101),
       seconds(0),
       false},
      {"leaving idle credits the step to idle first",
       seconds(300),
       {{seconds(10), true, false}, {seconds(20), false, false}},
       seconds(10),
       seconds(10),
       false},
  };
  for (const auto& c : cases) {
    const auto timeline = replay(c);
    EXPECT_EQ(timeline.active(), c.active) << c.name;
    EXPECT_EQ(timeline.idle(), c.idle) << c.name;
    EXPECT_EQ(timeline.idling(), c.idling) << c.name;
    // This is the wall time of the last reading, sleep and clock changes included; with the clock
    // set back an hour it lies before the session's start.
    EXPECT_EQ(timeline.lastObservedAt(), readings(c.observations).back().wall) << c.name;
  }
}

TEST(SessionTimelineTest, AnOlderReadingArrivingLateCreditsNothing) {
  SessionTimeline timeline({t0, awakeOrigin, bootOrigin}, seconds(300));
  timeline.observe({t0 + seconds(5), awakeOrigin + seconds(5), bootOrigin + seconds(5)}, false,
                   false);
  // The step is negative and counts as zero. If this reading replaced the one at 5 s, the step to
  // 6 s would credit 2 s and the total would be 7 s.
  timeline.observe({t0 + seconds(4), awakeOrigin + seconds(4), bootOrigin + seconds(4)}, false,
                   false);
  timeline.observe({t0 + seconds(6), awakeOrigin + seconds(6), bootOrigin + seconds(6)}, false,
                   false);
  EXPECT_EQ(timeline.active(), seconds(6));
  EXPECT_EQ(timeline.idle(), seconds(0));
}

TEST(SessionTimelineTest, TheClocksReadingJitterIsNoSleep) {
  SessionTimeline timeline({t0, awakeOrigin, bootOrigin}, seconds(300));
  // The since-boot clock read 40 us after the awake clock at each tick.
  for (int s = 1; s <= 1000; ++s) {
    // Even seconds read 40 us ahead and odd ones do not, so the boot clock outgrows the awake one
    // at 500 steps. Taking each such gap for sleep would add up to 20 ms of idle time.
    const Duration jitter = std::chrono::microseconds(s % 2 == 0 ? 40 : 0);
    timeline.observe({t0 + seconds(s), awakeOrigin + seconds(s), bootOrigin + seconds(s) + jitter},
                     false, false);
  }
  EXPECT_EQ(timeline.idle(), Duration(0));
  EXPECT_EQ(timeline.active(), seconds(1000));
}

TEST(SessionTimelineTest, TheEndNeverPrecedesTheTimeCounted) {
  SessionTimeline timeline({t0, awakeOrigin, bootOrigin}, seconds(300));
  timeline.observe(
      {t0 - hours(1) + seconds(30), awakeOrigin + seconds(30), bootOrigin + seconds(30)}, false,
      false);
  // The end is at least the start plus the time counted. The set-back clock stands 59 min 30 s
  // before the start, so the 30 s active decide and give t0 + 30 s; a later wall time is used as
  // it is.
  EXPECT_EQ(timeline.endAt(t0 - hours(1) + seconds(30)), t0 + seconds(30)) << "clock set back";
  EXPECT_EQ(timeline.endAt(t0 + hours(1)), t0 + hours(1)) << "clock set forward";
}

struct AbsenceCase {
  const char* name;
  std::vector<Observation> observations;
  std::optional<Absence> last;  // counted is false in all
  Duration activeAfterCounting;
  Duration idleAfterCounting;
};

TEST(SessionTimelineTest, RemembersTheLastAbsenceAndCountsItAsWorkOnce) {
  // Counting moves the last absence's length from idle to active. With two locks, idle is 10 + 30
  // s and only the 30 move: active 200 + 30 = 230, idle 10. An absence from input idleness starts
  // a threshold before the report, at 400 - 300 = 100 s. In the slept case the length is the awake
  // 20 s from 110 to 130 s, without the 8 hours.
  const AbsenceCase cases[] = {
      {"input idle from 100 s, told at 400 s, back at 500 s",
       concat({everySecond(1, 399, false, false), everySecond(400, 499, false, true),
               everySecond(500, 510, false, false)}),
       Absence{t0 + seconds(100), seconds(400)}, seconds(510), seconds(0)},
      {"a screen lock from 100 s to 160 s",
       concat({everySecond(1, 99, false, false), everySecond(100, 159, true, false),
               everySecond(160, 170, false, false)}),
       Absence{t0 + seconds(100), seconds(60)}, seconds(170), seconds(0)},
      {"the second of two absences is the last",
       concat({everySecond(1, 99, false, false), everySecond(100, 109, true, false),
               everySecond(110, 199, false, false), everySecond(200, 229, true, false),
               everySecond(230, 240, false, false)}),
       Absence{t0 + seconds(200), seconds(30)}, seconds(230), seconds(10)},
      {"an absence still going on is not the last", everySecond(1, 200, true, false), std::nullopt,
       seconds(1), seconds(199)},
      {"a lock the machine slept through is never work",
       {{seconds(100), false, false},
        {seconds(110), true, false},
        {seconds(111), true, false, hours(8)},
        {seconds(130), false, false}},
       Absence{t0 + seconds(110), seconds(20), true},
       seconds(110),
       hours(8) + seconds(20)},
  };
  for (const auto& c : cases) {
    // replay() reads only the threshold and the observations, so the expected results stay blank.
    auto timeline = replay({c.name, seconds(300), c.observations, {}, {}, false});
    const auto& last = timeline.lastAbsence();
    ASSERT_EQ(last.has_value(), c.last.has_value()) << c.name;
    if (last) {
      EXPECT_EQ(last->startedAt, c.last->startedAt) << c.name;
      EXPECT_EQ(last->length, c.last->length) << c.name;
      EXPECT_EQ(last->slept, c.last->slept) << c.name;
    }
    // Worked out before the first call, which marks the absence as counted; a second call must
    // then refuse, or the same time would move twice.
    const bool countable = last && !last->slept;
    EXPECT_EQ(timeline.countLastAbsenceAsWork(), countable) << c.name;
    EXPECT_FALSE(timeline.countLastAbsenceAsWork()) << c.name << ": counted twice";
    EXPECT_EQ(timeline.active(), c.activeAfterCounting) << c.name;
    EXPECT_EQ(timeline.idle(), c.idleAfterCounting) << c.name;
    if (countable) EXPECT_TRUE(timeline.lastAbsence()->counted) << c.name;
  }
}

// Cut at its last absence, a session becomes the part before, the absence and
// the part after the return; the three spans and totals add up to the whole.
TEST(SessionTimelineTest, CutAtTheLastAbsenceTheThreePartsAddUpToTheWhole) {
  // Offsets from t0. They can serve as wall times because these cases have no sleep or clock
  // change.
  struct Part {
    Duration from, to, active, idle;
  };
  struct Case {
    const char* name;
    std::vector<Observation> observations;
    Part before, absence, after;
  };
  const Case cases[] = {
      {"input idle from 100 s, told at 400 s, back at 500 s",
       concat({everySecond(1, 399, false, false), everySecond(400, 499, false, true),
               everySecond(500, 510, false, false)}),
       {seconds(0), seconds(100), seconds(100), seconds(0)},
       {seconds(100), seconds(500), seconds(400), seconds(0)},
       {seconds(500), seconds(510), seconds(10), seconds(0)}},
      {"the second of two locks",
       concat({everySecond(1, 99, false, false), everySecond(100, 109, true, false),
               everySecond(110, 199, false, false), everySecond(200, 229, true, false),
               everySecond(230, 240, false, false)}),
       {seconds(0), seconds(200), seconds(190), seconds(10)},
       {seconds(200), seconds(230), seconds(30), seconds(0)},
       {seconds(230), seconds(240), seconds(10), seconds(0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto timeline = replay({c.name, seconds(300), c.observations, {}, {}, false});
    // The cut hands out the first two parts and leaves the timeline as the third, starting at the
    // return. The absence comes out as active time: in the first case 100 + 400 + 10 = 510 s, the
    // whole span. In the second, 190 + 30 + 10 active and the first lock's 10 idle make 240.
    const auto cut = timeline.cutAtLastAbsence();
    ASSERT_TRUE(cut.has_value());
    auto expect = [](const WorkSession& s, const Part& p) {
      EXPECT_EQ(s.startedAt, t0 + p.from);
      EXPECT_EQ(s.endedAt, t0 + p.to);
      EXPECT_EQ(s.active, p.active);
      EXPECT_EQ(s.idle, p.idle);
    };
    expect(cut->before, c.before);
    expect(cut->absence, c.absence);
    EXPECT_EQ(timeline.startedAt(), t0 + c.after.from);
    EXPECT_EQ(timeline.active(), c.after.active);
    EXPECT_EQ(timeline.idle(), c.after.idle);
    EXPECT_FALSE(timeline.cutAtLastAbsence()) << "the absence is gone from the session";
  }

  // Neither a counted absence nor one the machine slept through is cut.
  auto counted =
      replay({"counted",
              seconds(300),
              concat({everySecond(1, 99, false, false), everySecond(100, 109, true, false),
                      everySecond(110, 120, false, false)}),
              {},
              {},
              false});
  // Without this call the absence could be cut like the locks above; counting it is what rules the
  // cut out.
  ASSERT_TRUE(counted.countLastAbsenceAsWork());
  EXPECT_FALSE(counted.cutAtLastAbsence());
  auto slept = replay({"slept",
                       seconds(300),
                       {{seconds(100), false, false},
                        {seconds(110), true, false},
                        {seconds(111), true, false, hours(8)},
                        {seconds(130), false, false}},
                       {},
                       {},
                       false});
  EXPECT_FALSE(slept.cutAtLastAbsence());
}

}  // namespace
}  // namespace vimo
