#include "app/features/time_tracking/domain/tracking_state.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vimo {
namespace {

using Phase = TrackingPhase;
using Event = TrackingEvent;
using Effect = TrackingEffect;

struct Row {
  Phase phase;
  bool splitting;
  Event event;
  Phase expectedPhase;
  bool expectedSplitting;
  // How far the generation moves: work begun before it is stale.
  int generationStep;
  Effect expectedEffects;
};

constexpr auto kNone = Effect::none;

// state × event → state + effects, for every transition that does something
// and for the events a state must ignore.
const Row kTable[] = {
    // Starting opens a session, and only from stopped.
    {Phase::stopped, false, Event::start, Phase::running, false, 1,
     Effect::openSession | Effect::publish | Effect::writeCheckpoint},
    {Phase::running, false, Event::start, Phase::running, false, 0, kNone},
    {Phase::stopFailing, false, Event::start, Phase::stopFailing, false, 0, kNone},

    // A tick's observation sets the phase and shows it, unless the day splits.
    {Phase::running, false, Event::sawIdle, Phase::autoPaused, false, 0, Effect::publish},
    {Phase::running, false, Event::sawForced, Phase::forcedPause, false, 0, Effect::publish},
    {Phase::autoPaused, false, Event::sawActive, Phase::running, false, 0, Effect::publish},
    {Phase::forcedPause, false, Event::sawIdle, Phase::autoPaused, false, 0, Effect::publish},
    {Phase::running, true, Event::sawIdle, Phase::autoPaused, true, 0, kNone},
    {Phase::stopped, false, Event::sawActive, Phase::stopped, false, 0, kNone},
    {Phase::stopFailing, false, Event::sawIdle, Phase::stopFailing, false, 0, kNone},

    // A sleep pauses at once and lets the machine go after the checkpoint.
    {Phase::running, false, Event::sleepAnnounced, Phase::forcedPause, false, 0,
     Effect::publish | Effect::checkpointThenAllowSleep},
    {Phase::autoPaused, false, Event::sleepAnnounced, Phase::forcedPause, false, 0,
     Effect::publish | Effect::checkpointThenAllowSleep},
    {Phase::running, true, Event::sleepAnnounced, Phase::running, true, 0, Effect::allowSleep},
    {Phase::stopped, false, Event::sleepAnnounced, Phase::stopped, false, 0, Effect::allowSleep},
    {Phase::forcedPause, false, Event::woke, Phase::forcedPause, false, 0, Effect::holdSleep},
    {Phase::stopFailing, false, Event::woke, Phase::stopFailing, false, 0, Effect::holdSleep},
    {Phase::stopped, false, Event::woke, Phase::stopped, false, 0, kNone},

    // A stop stores an open session; with none it only closes and clears.
    {Phase::running, false, Event::stopPressed, Phase::running, false, 1,
     Effect::closeSession | Effect::storeSession},
    {Phase::forcedPause, true, Event::stopPressed, Phase::forcedPause, true, 1,
     Effect::closeSession | Effect::storeSession},
    {Phase::stopFailing, false, Event::stopPressed, Phase::stopFailing, false, 1,
     Effect::closeSession | Effect::storeSession},
    {Phase::stopped, false, Event::stopPressed, Phase::stopped, false, 1, Effect::closeSession},
    {Phase::running, true, Event::stored, Phase::stopped, false, 0,
     Effect::clearCheckpoint | Effect::publish | Effect::refreshToday},
    {Phase::stopFailing, false, Event::stored, Phase::stopped, false, 0,
     Effect::clearCheckpoint | Effect::publish | Effect::refreshToday},
    {Phase::autoPaused, false, Event::storeFailed, Phase::stopFailing, false, 0,
     Effect::writeCheckpoint},
    {Phase::stopped, false, Event::storeFailed, Phase::stopped, false, 0, kNone},

    // Midnight: one split at a time, and only of a ticking session.
    {Phase::running, false, Event::dayTurned, Phase::running, true, 0, Effect::splitDay},
    {Phase::autoPaused, true, Event::dayTurned, Phase::autoPaused, true, 0, kNone},
    {Phase::stopFailing, false, Event::dayTurned, Phase::stopFailing, false, 0, kNone},
    {Phase::autoPaused, true, Event::splitEnded, Phase::autoPaused, false, 0, kNone},

    // Closing lets go of everything and stores nothing.
    {Phase::running, false, Event::close, Phase::closed, false, 1, Effect::closeSession},
    {Phase::stopFailing, false, Event::close, Phase::closed, false, 1, Effect::closeSession},
    {Phase::stopped, false, Event::close, Phase::closed, false, 1, Effect::closeSession},
};

std::string describe(const Row& row) {
  std::ostringstream text;
  text << nameOf(row.phase) << (row.splitting ? " (splitting)" : "") << " + " << nameOf(row.event);
  return text.str();
}

TEST(TrackingStateTest, EachStateAndEventLeadsToItsStateAndEffects) {
  for (const auto& row : kTable) {
    const TrackingState before{row.phase, row.splitting, 7};
    const auto step = next(before, row.event);
    const TrackingState expected{
        row.expectedPhase, row.expectedSplitting,
        before.generation + static_cast<std::uint64_t>(row.generationStep)};
    EXPECT_EQ(step.state, expected) << describe(row) << " → " << nameOf(step.state.phase);
    EXPECT_EQ(step.effects, row.expectedEffects) << describe(row);
  }
}

// Whatever comes after the owner let go (a late tick, a power signal, a stop
// queued before the close) changes nothing and does nothing.
TEST(TrackingStateTest, ClosedIgnoresEveryEvent) {
  for (int event = 0; event <= static_cast<int>(Event::close); ++event) {
    for (const bool splitting : {false, true}) {
      const TrackingState closed{Phase::closed, splitting, 3};
      const auto step = next(closed, static_cast<Event>(event));
      EXPECT_EQ(step.state, closed) << nameOf(static_cast<Event>(event));
      EXPECT_EQ(step.effects, kNone) << nameOf(static_cast<Event>(event));
    }
  }
}

// The screens read the status from the phase alone: a paused session shows
// paused whatever paused it, and a failing stop keeps showing the session it
// could not store.
TEST(TrackingStateTest, ThePhaseAloneSaysWhatTheScreensShow) {
  const std::pair<Phase, TrackingStatus> cases[] = {
      {Phase::stopped, TrackingStatus::stopped},     {Phase::running, TrackingStatus::running},
      {Phase::autoPaused, TrackingStatus::paused},   {Phase::forcedPause, TrackingStatus::paused},
      {Phase::stopFailing, TrackingStatus::running}, {Phase::closed, TrackingStatus::stopped},
  };
  for (const auto& [phase, status] : cases) EXPECT_EQ(statusOf(phase), status) << nameOf(phase);
}

}  // namespace
}  // namespace vimo
