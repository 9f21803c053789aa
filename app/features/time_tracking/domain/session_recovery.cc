#include "app/features/time_tracking/domain/session_recovery.h"

#include <glib.h>

namespace vimo {

async::Task<bool> RecoverInterruptedSession::call() {
  std::optional<SessionCheckpoint> checkpoint;
  try {
    checkpoint = co_await _checkpoints->read();
  } catch (...) {
    co_return false;  // unreadable: treated as none, and left in place
  }
  if (!checkpoint) co_return false;
  bool stored = false;
  // Parts cut from the session before the crash: stored unless the cut had
  // stored them already.
  for (const auto& part : checkpoint->carved) {
    if (part.active > Duration(0) || part.idle > Duration(0)) {
      stored = co_await _saveWorkSession->callUnlessStored(part) || stored;
    }
  }
  const bool damaged =
      checkpoint->active < Duration(0) || checkpoint->idle < Duration(0) ||
      checkpoint->active + checkpoint->idle > checkpoint->updatedAt - checkpoint->startedAt;
  if (damaged) {
    g_printerr("vimo: the checkpoint of the interrupted session is damaged; it is not stored\n");
  } else if (checkpoint->active > Duration(0) || checkpoint->idle > Duration(0)) {
    stored = co_await _saveWorkSession->callUnlessStored(
        {std::nullopt, checkpoint->startedAt, checkpoint->updatedAt, checkpoint->active,
         checkpoint->idle, checkpoint->projectId, checkpoint->taskId, checkpoint->words});
  }
  co_await _checkpoints->clear();
  co_return stored;
}

}  // namespace vimo
