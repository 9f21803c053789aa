#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/core/async/task.h"
#include "app/core/platform/shared_module.h"
#include "app/features/break_reminder/domain/reminder_sound.h"
#include "modules/sound/sound_module.h"

namespace vimo {

// Plays the reminder chime through the sound module (GStreamer), which is
// opened at the first sound: most runs never play one, and GStreamer with its
// plugin registry costs memory. Nothing here ever fails towards the caller.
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
  // Stops and releases every sound; later calls play nothing.
  void dispose() override;

  [[nodiscard]] std::size_t playing() const;

 private:
  // Opens the module and creates its player once; false when sound is unavailable.
  bool ready();

  std::filesystem::path _assetFolder;
  std::string _audioSink;
  bool _disposed = false;
  bool _unavailable = false;
  std::unique_ptr<SharedModule> _module;
  VimoSoundPlayer* _player = nullptr;
};

}  // namespace vimo
