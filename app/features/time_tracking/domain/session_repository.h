#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

class SessionRepository {
 public:
  virtual ~SessionRepository() = default;
  // Sessions that started in [from, to), earliest first.
  virtual async::Task<std::vector<WorkSession>> sessionsBetween(LocalDateTime from,
                                                                LocalDateTime to) = 0;
  // The same, each with the active time it counts for in the totals: the
  // time two devices tracked at once (sync) counts once while their
  // sessions overlap (see countedOnce).
  virtual async::Task<std::vector<WorkSession>> countedSessionsBetween(LocalDateTime from,
                                                                       LocalDateTime to) {
    return sessionsBetween(from, to);
  }
  // Every tag a stored session carries, each spelling once.
  virtual async::Task<std::vector<std::string>> storedTagSpellings() {
    return async::completedTask(std::vector<std::string>{});
  }
  // Active time of the sessions that started on `day`'s local calendar date,
  // as the totals count it.
  virtual async::Task<Duration> activeDurationForDay(LocalDateTime day) = 0;
  virtual async::Task<void> saveSession(WorkSession session) = 0;
  // Moves `moved` of the idle time of the session that started at `startedAt`
  // to its active time, in one statement. False when no such session has that
  // much idle time (edited or deleted meanwhile).
  virtual async::Task<bool> moveIdleToActive(LocalDateTime startedAt, Duration moved) = 0;
  // Stores the sessions in one transaction: all of them or none.
  virtual async::Task<void> saveSessions(std::vector<WorkSession> sessions) = 0;
  // The stored session that started at `before.startedAt` becomes `before`
  // (it ends where the absence begins), `absence` is stored, and what the
  // stored session held after the absence becomes a session of its own on
  // its target; in one transaction. False, and nothing changed, when the
  // stored session no longer holds that much time (edited or deleted).
  virtual async::Task<bool> cutStoredSession(WorkSession before, WorkSession absence) = 0;
  // Where the target of a session open since `since` is now: sync may have
  // merged its project or task into another row, or taken it away. As it
  // was where nothing syncs.
  struct Target {
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;
    bool operator==(const Target&) const = default;
  };
  virtual async::Task<Target> followTarget(Target target, LocalDateTime since) {
    (void)since;
    return async::completedTask(target);
  }
};

}  // namespace vimo
