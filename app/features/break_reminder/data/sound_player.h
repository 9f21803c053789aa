#pragma once

#include <gst/gst.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/core/async/task.h"
#include "app/features/break_reminder/domain/reminder_sound.h"

namespace vimo {

// Plays the reminder chime. Each sound gets its own GStreamer pipeline, torn
// down at its end or on error; nothing here ever fails towards the caller.
class SoundPlayer final : public ReminderSound {
 public:
  static constexpr const char* kReminderAsset = "sound/notification-sound.mp3";

  // `assetFolder` is the bundle's "assets/" folder. `audioSink` is a GStreamer
  // bin description ("fakesink sync=false" in tests); empty picks the default.
  explicit SoundPlayer(std::filesystem::path assetFolder, std::string audioSink = {});
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  async::Task<void> playReminder() override;
  // Stops and releases every pipeline; later calls play nothing.
  void dispose() override;

  [[nodiscard]] std::size_t playing() const { return _pipelines->size(); }

 private:
  using Pipelines = std::set<GstElement*>;

  std::filesystem::path _assetFolder;
  std::string _audioSink;
  std::shared_ptr<Pipelines> _pipelines = std::make_shared<Pipelines>();
  bool _disposed = false;
};

}  // namespace vimo
