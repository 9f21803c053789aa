#pragma once

#include <memory>

#include "app/core/platform/key_value_store.h"
#include "app/features/time_tracking/domain/session_checkpoint.h"

namespace vimo {

// Keeps the checkpoint under seven keys of the settings file. The values are
// written in one rewrite of the file, so a crash can never leave half of one
// checkpoint mixed with half of the previous one.
class SharedPrefsSessionCheckpointStore final : public SessionCheckpointStore {
 public:
  static constexpr const char* kStartedAt = "session_ckpt_started_at_ms";
  static constexpr const char* kUpdatedAt = "session_ckpt_updated_at_ms";
  static constexpr const char* kActive = "session_ckpt_active_ms";
  static constexpr const char* kIdle = "session_ckpt_idle_ms";
  static constexpr const char* kProjectId = "session_ckpt_project_id";
  static constexpr const char* kTaskId = "session_ckpt_task_id";
  // The carved parts, as a JSON array; absent when there are none.
  static constexpr const char* kCarved = "session_ckpt_carved";
  // The note as text, the tags as a JSON array of strings; absent when none.
  static constexpr const char* kNote = "session_ckpt_note";
  static constexpr const char* kTags = "session_ckpt_tags";

  explicit SharedPrefsSessionCheckpointStore(std::shared_ptr<KeyValueStore> store)
      : _store(std::move(store)) {}

  async::Task<void> save(SessionCheckpoint checkpoint) override;
  async::Task<std::optional<SessionCheckpoint>> read() override;
  async::Task<void> clear() override;
  [[nodiscard]] const Observable<std::optional<std::string>>& unwritable() const override {
    return _store->writeProblem();
  }

 private:
  std::shared_ptr<KeyValueStore> _store;
};

}  // namespace vimo
