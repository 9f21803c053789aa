#include "app/features/time_tracking/domain/forced_pause.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

using Phase = ForcedPausePhase;
using Event = ForcedPauseEvent;

ClockReading at(int awakeSeconds, int sleptSeconds = 0) {
  const auto awake = std::chrono::seconds(awakeSeconds);
  return {LocalDateTime::local(2026, 12, 15, 9) + awake + std::chrono::seconds(sleptSeconds), awake,
          awake + std::chrono::seconds(sleptSeconds)};
}

// state × event → state, for every event in every state.
TEST(ForcedPauseTest, EachEventMovesTheLockAndTheSleepApart) {
  const struct {
    Phase phase;
    Event event;
    Phase expected;
  } table[] = {
      {Phase::none, Event::screenLocked, Phase::locked},
      {Phase::none, Event::sleepAnnounced, Phase::asleep},
      {Phase::none, Event::screenUnlocked, Phase::none},
      {Phase::none, Event::wakeAnnounced, Phase::none},
      {Phase::locked, Event::sleepAnnounced, Phase::lockedAsleep},
      {Phase::locked, Event::screenUnlocked, Phase::none},
      {Phase::locked, Event::wakeAnnounced, Phase::locked},
      {Phase::asleep, Event::screenLocked, Phase::lockedAsleep},
      {Phase::asleep, Event::wakeAnnounced, Phase::none},
      {Phase::asleep, Event::sawAwake, Phase::none},
      {Phase::asleep, Event::screenUnlocked, Phase::asleep},
      // Woken with the screen still locked: the lock holds the pause.
      {Phase::lockedAsleep, Event::wakeAnnounced, Phase::locked},
      {Phase::lockedAsleep, Event::sawAwake, Phase::locked},
      {Phase::lockedAsleep, Event::screenUnlocked, Phase::asleep},
      // A start or a stop forgets both: the next session begins unpaused.
      {Phase::lockedAsleep, Event::sessionOpenedOrClosed, Phase::none},
      {Phase::locked, Event::sessionOpenedOrClosed, Phase::none},
  };
  for (const auto& row : table) {
    ForcedPause pause{row.phase, std::nullopt};
    if (pause.asleep()) pause.asleepSince = at(0);
    const auto after = next(pause, row.event, at(5));
    EXPECT_EQ(after.phase, row.expected)
        << nameOf(row.phase) << " + " << static_cast<int>(row.event);
    EXPECT_EQ(after.inForce(), row.expected != Phase::none);
    EXPECT_EQ(after.asleepSince.has_value(), after.asleep())
        << "the announcement's time, while asleep";
  }
  EXPECT_EQ(next({}, Event::sleepAnnounced, at(7)).asleepSince, at(7));
}

// The wake nobody announced: the clocks show a sleep, or input came well
// after the announcement (input just before it is the end of the work).
TEST(ForcedPauseTest, AnUnannouncedWakeIsSeenByTheClocksOrByLateInput) {
  const ForcedPause asleep = next({}, Event::sleepAnnounced, at(100));
  const struct {
    ClockReading now;
    double idleSeconds;
    bool awake;
  } cases[] = {
      {at(101), 0.0, false},      // a key a second after the announcement
      {at(110), 0.0, false},      // within the grace
      {at(111), 0.5, true},       // typed after it
      {at(111), 20.0, false},     // no input since before the announcement
      {at(102, 60), 60.0, true},  // the clocks show a minute asleep
  };
  for (const auto& c : cases) {
    EXPECT_EQ(awakeAgain(asleep, c.now, c.idleSeconds), c.awake)
        << (c.now.awake - asleep.asleepSince->awake).count() << " µs awake since";
  }
  EXPECT_FALSE(awakeAgain(next({}, Event::screenLocked, at(0)), at(500), 0.0))
      << "a lock ends only by its unlock";
}

}  // namespace
}  // namespace vimo
