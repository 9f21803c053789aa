#pragma once

#include <memory>

#include "app/core/async/task.h"
#include "app/features/time_tracking/domain/session_checkpoint.h"
#include "app/features/time_tracking/domain/session_use_cases.h"

namespace vimo {

// Stores the session a crash interrupted, as its last checkpoint had it, then
// clears the checkpoint. Safe to run again after a crash at any point: a
// session already stored (a stop that stored it and died before clearing the
// checkpoint, or an earlier recovery) is not stored twice. Held by its
// owner, in whose scope its work runs.
class RecoverInterruptedSession : public async::InOwnersScope {
 public:
  RecoverInterruptedSession(const async::TaskScope& ownersScope,
                            std::shared_ptr<SessionCheckpointStore> checkpoints,
                            std::shared_ptr<SaveWorkSession> saveWorkSession)
      : InOwnersScope(ownersScope),
        _checkpoints(std::move(checkpoints)),
        _saveWorkSession(std::move(saveWorkSession)) {}

  // Whether a session was stored. An unreadable checkpoint is left in place; a
  // damaged one (negative time, or more time than its span holds) is cleared
  // without being stored, since it would spoil every total.
  async::Task<bool> call();

 private:
  std::shared_ptr<SessionCheckpointStore> _checkpoints;
  std::shared_ptr<SaveWorkSession> _saveWorkSession;
};

}  // namespace vimo
