#pragma once

// The entry points of the sound module (libvimo_sound.so), opened at the
// first reminder sound. Plain C: the module and the application share no C++
// objects. Everything runs on the thread of the default GLib main context.

#include <cstddef>

#define VIMO_SOUND_LIBRARY "libvimo_sound.so"

extern "C" {
struct VimoSoundPlayer;
// A player that sends its sounds to `audioSink` (a GStreamer bin description,
// or null or empty for the default output). Null when GStreamer cannot start.
using VimoSoundCreate = VimoSoundPlayer* (*)(const char* audioSink);
// Starts playing `file`; a sound that cannot play is dropped silently.
using VimoSoundPlay = void (*)(VimoSoundPlayer* player, const char* file);
// How many sounds are still playing.
using VimoSoundPlaying = std::size_t (*)(const VimoSoundPlayer* player);
// Stops every sound and frees the player.
using VimoSoundDestroy = void (*)(VimoSoundPlayer* player);
}

#define VIMO_SOUND_CREATE_SYMBOL "vimo_sound_create"
#define VIMO_SOUND_PLAY_SYMBOL "vimo_sound_play"
#define VIMO_SOUND_PLAYING_SYMBOL "vimo_sound_playing"
#define VIMO_SOUND_DESTROY_SYMBOL "vimo_sound_destroy"
