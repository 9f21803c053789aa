/*
 * Builds a controller for tests out of the real use cases, settings repository and checkpoint
 * store, and puts fakes where it would meet the desktop or the clock. The caller keeps `time` and
 * may keep `idle`, and steers the controller through them.
 */
#pragma once

#include <filesystem>
#include <memory>

#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "tests/fakes/fake_idle_detector.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_sleep_inhibitor.h"
#include "tests/fakes/fake_time.h"

namespace vimo::testing {

// A real tracking controller over the given sessions and a settings file in
// `folder`, with a quiet idle source and notifications, on fake time.
inline std::shared_ptr<TrackingController> makeTrackingController(
    std::shared_ptr<SessionRepository> sessions, const std::filesystem::path& folder,
    FakeTime& time, std::shared_ptr<FakeIdleDetector> idle = std::make_shared<FakeIdleDetector>()) {
  // Settings and session checkpoints go through this one store, so both land in the same file.
  auto store = std::make_shared<KeyValueStore>(folder / "settings.json", time);
  // The values are matched to the fields by position. `time` is passed by address, twice, so it
  // must outlive the controller.
  return std::make_shared<TrackingController>(TrackingController::Dependencies{
      std::make_shared<SaveWorkSession>(sessions),
      std::make_shared<GetTodayActiveDuration>(sessions, time), std::move(idle),
      std::make_shared<SharedPrefsSettingsRepository>(store),
      std::make_shared<FakeLocalNotification>(),
      std::make_shared<SharedPrefsSessionCheckpointStore>(store),
      std::make_shared<FakeSleepInhibitor>(), &time, &time, TrackingRefusal::none, sessions});
}

}  // namespace vimo::testing
