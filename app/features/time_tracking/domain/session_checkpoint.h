#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/state/observable.h"
#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// A snapshot of the running session, so that a crash loses at most seconds.
struct SessionCheckpoint {
  LocalDateTime startedAt;
  LocalDateTime updatedAt;
  Duration active{0};
  Duration idle{0};
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;
  // Parts cut from this session that are being stored as sessions of their
  // own (an absence assigned to another target, and the part before it).
  // Written before they are stored, so that a crash in between recovers them;
  // recovery stores each one unless it is stored already.
  std::vector<WorkSession> carved;
  // What the person said it is for, as last kept (Enter, or leaving the field).
  SessionWords words{};

  friend bool operator==(const SessionCheckpoint&, const SessionCheckpoint&) = default;
};

class SessionCheckpointStore {
 public:
  virtual ~SessionCheckpointStore() = default;
  virtual async::Task<void> save(SessionCheckpoint checkpoint) = 0;
  // None when no checkpoint is stored; fails on values that cannot be a checkpoint.
  virtual async::Task<std::optional<SessionCheckpoint>> read() = 0;
  virtual async::Task<void> clear() = 0;
  // Why a checkpoint cannot be kept now, or nothing: while there is a reason,
  // a crash loses the running session.
  [[nodiscard]] virtual const Observable<std::optional<std::string>>& unwritable() const = 0;
};

}  // namespace vimo
