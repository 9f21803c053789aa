/*
 * Opens the sound library for the first chime that has a file to play, then reuses one player
 * until disposal. Each call looks its function up in _module by symbol name. A non-null _player
 * therefore implies an open _module, and a null one means there is nothing to call.
 */
#include "app/features/break_reminder/data/sound_player.h"

#include <stdexcept>
#include <system_error>

namespace vimo {

SoundPlayer::SoundPlayer(std::filesystem::path assetFolder, std::string audioSink)
    : _assetFolder(std::move(assetFolder)), _audioSink(std::move(audioSink)) {}

SoundPlayer::~SoundPlayer() { dispose(); }

bool SoundPlayer::ready() {
  if (_player != nullptr) return true;
  if (_unavailable) return false;
  try {
    auto module = std::make_unique<SharedModule>(VIMO_SOUND_LIBRARY);
    _player = module->function<VimoSoundCreate>(VIMO_SOUND_CREATE_SYMBOL)(_audioSink.c_str());
    if (_player != nullptr) _module = std::move(module);
  } catch (const std::runtime_error&) {
    // No module or no GStreamer: reminders go on without their sound.
  }
  // One failed attempt is final: later calls return false without opening the module again.
  _unavailable = _player == nullptr;
  return !_unavailable;
}

async::Task<void> SoundPlayer::playReminder() {
  const auto file = _assetFolder / kReminderAsset;
  std::error_code error;
  // ready() is asked last, so a missing file or a disposed player never opens the module. The
  // error_code overload turns a failed file check into "no file" instead of an exception.
  if (_disposed || !std::filesystem::is_regular_file(file, error) || !ready()) {
    return async::completedTask();
  }
  _module->function<VimoSoundPlay>(VIMO_SOUND_PLAY_SYMBOL)(_player, file.c_str());
  return async::completedTask();
}

std::size_t SoundPlayer::playing() const {
  return _player == nullptr
             ? 0
             : _module->function<VimoSoundPlaying>(VIMO_SOUND_PLAYING_SYMBOL)(_player);
}

void SoundPlayer::dispose() {
  // Set before the early return, so a player not created yet stays uncreated.
  _disposed = true;
  if (_player == nullptr) return;
  _module->function<VimoSoundDestroy>(VIMO_SOUND_DESTROY_SYMBOL)(_player);
  _player = nullptr;
}

}  // namespace vimo
