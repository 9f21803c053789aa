/*
 * Declares the session repository that the domain works with, kept over a shared data source and a
 * clock. Its methods take and return domain types, and the rows stay behind the data source.
 */
#pragma once

#include <memory>

#include "app/core/time/clock.h"
#include "app/features/time_tracking/data/session_local_data_source.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class SessionRepositoryImpl final : public SessionRepository {
 public:
  SessionRepositoryImpl(std::shared_ptr<SessionLocalDataSource> dataSource, const Clock& clock)
      : _dataSource(std::move(dataSource)), _clock(clock) {}

  async::Task<std::vector<WorkSession>> sessionsBetween(LocalDateTime from,
                                                        LocalDateTime to) override;
  // The same sessions as sessionsBetween, but with active time reduced where countedOnce finds it
  // already counted.
  async::Task<std::vector<WorkSession>> countedSessionsBetween(LocalDateTime from,
                                                               LocalDateTime to) override;
  // `day` may be any instant of the local day; sessions count by their start.
  async::Task<Duration> activeDurationForDay(LocalDateTime day) override;
  async::Task<std::vector<std::string>> storedTagSpellings() override;
  async::Task<void> saveSession(WorkSession session) override;
  async::Task<bool> moveIdleToActive(LocalDateTime startedAt, Duration moved) override;
  async::Task<void> saveSessions(std::vector<WorkSession> sessions) override;
  // False when nothing was written. `before` must start exactly when the stored session does.
  async::Task<bool> cutStoredSession(WorkSession before, WorkSession absence) override;
  async::Task<Target> followTarget(Target target, LocalDateTime since) override;

 private:
  static LocalDateTime _startOfDay(LocalDateTime t) { return t.startOfDay(); }

  std::shared_ptr<SessionLocalDataSource> _dataSource;
  // Not owned: the clock must outlive the repository.
  const Clock& _clock;
};

}  // namespace vimo
