#include "app/features/time_tracking/domain/tracking_state.h"

namespace vimo {

bool isOpen(TrackingPhase phase) { return isTicking(phase) || phase == TrackingPhase::stopFailing; }

bool isTicking(TrackingPhase phase) {
  return phase == TrackingPhase::running || phase == TrackingPhase::autoPaused ||
         phase == TrackingPhase::forcedPause;
}

TrackingStatus statusOf(TrackingPhase phase) {
  switch (phase) {
    case TrackingPhase::running:
    case TrackingPhase::stopFailing:
      return TrackingStatus::running;
    case TrackingPhase::autoPaused:
    case TrackingPhase::forcedPause:
      return TrackingStatus::paused;
    case TrackingPhase::stopped:
    case TrackingPhase::closed:
      break;
  }
  return TrackingStatus::stopped;
}

TrackingStep next(TrackingState state, TrackingEvent event) {
  using Phase = TrackingPhase;
  using Effect = TrackingEffect;
  const TrackingStep unchanged{state, Effect::none};
  if (state.phase == Phase::closed) return unchanged;
  switch (event) {
    case TrackingEvent::start:
      if (state.phase != Phase::stopped) return unchanged;
      return {{Phase::running, false, state.generation + 1},
              Effect::openSession | Effect::publish | Effect::writeCheckpoint};

    case TrackingEvent::sawActive:
    case TrackingEvent::sawIdle:
    case TrackingEvent::sawForced:
      if (!isTicking(state.phase)) return unchanged;
      state.phase = event == TrackingEvent::sawActive ? Phase::running
                    : event == TrackingEvent::sawIdle ? Phase::autoPaused
                                                      : Phase::forcedPause;
      // While the day splits, the new day's session is shown when it begins.
      return {state, state.splittingDay ? Effect::none : Effect::publish};

    case TrackingEvent::sleepAnnounced:
      // The machine usually sleeps before the next tick: the session pauses
      // now and its checkpoint is written before the machine may go.
      if (!isTicking(state.phase) || state.splittingDay) return {state, Effect::allowSleep};
      state.phase = Phase::forcedPause;
      return {state, Effect::publish | Effect::checkpointThenAllowSleep};

    case TrackingEvent::woke:
      return {state, isOpen(state.phase) ? Effect::holdSleep : Effect::none};

    case TrackingEvent::stopPressed:
      // Ticks still waiting for their idle answer belong to the session being
      // closed: a new generation makes them stale.
      ++state.generation;
      return {state, isOpen(state.phase) ? Effect::closeSession | Effect::storeSession
                                         : Effect::closeSession};

    case TrackingEvent::stored:
      return {{Phase::stopped, false, state.generation},
              Effect::clearCheckpoint | Effect::publish | Effect::refreshToday};

    case TrackingEvent::storeFailed:
      // The session stays open as it stood at the press, and the checkpoint
      // says so: a later stop, or the next start-up, stores exactly that.
      if (!isOpen(state.phase)) return unchanged;
      state.phase = Phase::stopFailing;
      return {state, Effect::writeCheckpoint};

    case TrackingEvent::dayTurned:
      if (!isTicking(state.phase) || state.splittingDay) return unchanged;
      state.splittingDay = true;
      return {state, Effect::splitDay};

    case TrackingEvent::splitEnded:
      state.splittingDay = false;
      return {state, Effect::none};

    case TrackingEvent::close:
      // Nothing is stored: the checkpoint carries an open session to the next start.
      return {{Phase::closed, false, state.generation + 1}, Effect::closeSession};
  }
  return unchanged;
}

std::string_view nameOf(TrackingPhase phase) {
  switch (phase) {
    case TrackingPhase::stopped:
      return "stopped";
    case TrackingPhase::running:
      return "running";
    case TrackingPhase::autoPaused:
      return "autoPaused";
    case TrackingPhase::forcedPause:
      return "forcedPause";
    case TrackingPhase::stopFailing:
      return "stopFailing";
    case TrackingPhase::closed:
      return "closed";
  }
  return "?";
}

std::string_view nameOf(TrackingEvent event) {
  switch (event) {
    case TrackingEvent::start:
      return "start";
    case TrackingEvent::sawActive:
      return "sawActive";
    case TrackingEvent::sawIdle:
      return "sawIdle";
    case TrackingEvent::sawForced:
      return "sawForced";
    case TrackingEvent::sleepAnnounced:
      return "sleepAnnounced";
    case TrackingEvent::woke:
      return "woke";
    case TrackingEvent::stopPressed:
      return "stopPressed";
    case TrackingEvent::stored:
      return "stored";
    case TrackingEvent::storeFailed:
      return "storeFailed";
    case TrackingEvent::dayTurned:
      return "dayTurned";
    case TrackingEvent::splitEnded:
      return "splitEnded";
    case TrackingEvent::close:
      return "close";
  }
  return "?";
}

}  // namespace vimo
