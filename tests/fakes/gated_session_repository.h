#pragma once

#include <memory>
#include <stdexcept>

#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo::testing {

// Wraps the real repository: saves can be held open until the test releases
// them, or made to fail, to drive the races a user can cause.
class GatedSessionRepository final : public SessionRepository {
 public:
  explicit GatedSessionRepository(std::shared_ptr<SessionRepository> real)
      : _real(std::move(real)) {}

  async::Task<std::vector<WorkSession>> sessionsBetween(LocalDateTime from,
                                                        LocalDateTime to) override {
    return _real->sessionsBetween(from, to);
  }
  async::Task<Duration> activeDurationForDay(LocalDateTime day) override {
    return _real->activeDurationForDay(day);
  }
  async::Task<void> saveSession(WorkSession session) override { return save(std::move(session)); }
  async::Task<bool> moveIdleToActive(LocalDateTime startedAt, Duration moved) override {
    if (failNextMoves > 0) {
      --failNextMoves;
      async::TaskCompletionSource<bool> failed;
      failed.setException(std::make_exception_ptr(std::runtime_error("database is locked")));
      return failed.task();
    }
    return _real->moveIdleToActive(startedAt, moved);
  }
  // Held and failed as single saves are: one call, all or nothing.
  async::Task<void> saveSessions(std::vector<WorkSession> sessions) override {
    return saveAll(std::move(sessions));
  }
  async::Task<bool> cutStoredSession(WorkSession before, WorkSession absence) override {
    return _real->cutStoredSession(std::move(before), std::move(absence));
  }
  async::Task<Target> followTarget(Target target, LocalDateTime since) override {
    return _real->followTarget(target, since);
  }

  bool holdSaves = false;
  int failNextSaves = 0;
  // Moves of idle time into a stored session's active time that fail.
  int failNextMoves = 0;
  int saveCalls = 0;
  async::TaskCompletionSource<void> gate;

 private:
  // What every save goes through first: counted, failed or held.
  async::Task<void> passGate() {
    ++saveCalls;
    if (failNextSaves > 0) {
      --failNextSaves;
      throw std::runtime_error("disk full");
    }
    if (holdSaves) co_await gate.task();
  }
  async::Task<void> save(WorkSession session) {
    co_await passGate();
    co_await _real->saveSession(std::move(session));
  }
  async::Task<void> saveAll(std::vector<WorkSession> sessions) {
    co_await passGate();
    co_await _real->saveSessions(std::move(sessions));
  }

  std::shared_ptr<SessionRepository> _real;
};

}  // namespace vimo::testing
