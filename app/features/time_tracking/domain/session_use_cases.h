#pragma once

#include <memory>

#include "app/core/time/clock.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

class GetTodayActiveDuration {
 public:
  GetTodayActiveDuration(std::shared_ptr<SessionRepository> repository, const Clock& clock)
      : _repository(std::move(repository)), _clock(clock) {}

  async::Task<Duration> call() { return _repository->activeDurationForDay(_clock.now()); }

 private:
  std::shared_ptr<SessionRepository> _repository;
  const Clock& _clock;
};

class SaveWorkSession {
 public:
  explicit SaveWorkSession(std::shared_ptr<SessionRepository> repository)
      : _repository(std::move(repository)) {}

  // Every road that stores a session comes here (a stop, the midnight split,
  // an absence cut off, a recovery): none stores one that spans no second.
  async::Task<void> call(WorkSession session) {
    if (!spansASecond(session)) return async::completedTask();
    return _repository->saveSession(std::move(session));
  }

  // The parts of a session cut at an absence, stored together.
  async::Task<void> callAll(std::vector<WorkSession> sessions) {
    std::erase_if(sessions, [](const WorkSession& s) { return !spansASecond(s); });
    if (sessions.empty()) return async::completedTask();
    return _repository->saveSessions(std::move(sessions));
  }
  // The same cut of a session stored already.
  async::Task<bool> cutStored(WorkSession before, WorkSession absence) {
    return _repository->cutStoredSession(std::move(before), std::move(absence));
  }

  // An absence of a stored session counted as work after its stop.
  async::Task<bool> countIdleAsActive(LocalDateTime startedAt, Duration moved) {
    return _repository->moveIdleToActive(startedAt, moved);
  }

  // For a session that may already be stored: a stop stores the session and
  // then clears its checkpoint, and a crash between the two leaves a
  // checkpoint of a stored session. Stored sessions never overlap, so one
  // that starts at the same millisecond is this one. Returns whether it stored.
  // lifetime: the repository is held by the frame; nothing of the use case is
  // touched after the first suspension.
  async::Task<bool> callUnlessStored(WorkSession session) {
    if (!spansASecond(session)) co_return false;
    const auto repository = _repository;
    const auto from = session.startedAt;
    const auto stored = co_await repository->sessionsBetween(from, from + milliseconds(1));
    if (!stored.empty()) co_return false;
    co_await repository->saveSession(std::move(session));
    co_return true;
  }

 private:
  std::shared_ptr<SessionRepository> _repository;
};

}  // namespace vimo
