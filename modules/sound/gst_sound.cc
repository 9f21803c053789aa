/*
 * Plays each sound file through its own playbin pipeline and cleans up from a bus watch on the
 * main loop. The player's set holds the pipelines still to be torn down: the message handler and a
 * failed start take theirs out first, and destroying the player ends those that remain. The main
 * loop must run, or finished sounds stay in the set.
 */
#include <gst/gst.h>

#include <memory>
#include <set>
#include <string>

#include "modules/sound/sound_module.h"

// Each sound gets its own GStreamer pipeline, torn down at its end or on error.
struct VimoSoundPlayer {
  std::string audioSink;
  std::shared_ptr<std::set<GstElement*>> pipelines = std::make_shared<std::set<GstElement*>>();
};

namespace {

struct Watch {
  // Weak, so a watch neither keeps the set alive nor touches it once the player has gone.
  std::weak_ptr<std::set<GstElement*>> pipelines;
  GstElement* pipeline;
};

void tearDown(GstElement* pipeline) {
  // GStreamer requires an element to be in the NULL state before its last reference is dropped.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  const auto type = GST_MESSAGE_TYPE(message);
  if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return G_SOURCE_CONTINUE;
  // Returning REMOVE drops the watch, which frees `watch`; the pipeline goes
  // too unless the player was destroyed first.
  if (auto pipelines = watch->pipelines.lock(); pipelines && pipelines->erase(watch->pipeline)) {
    tearDown(watch->pipeline);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) VimoSoundPlayer* vimo_sound_create(const char* audioSink) {
  // gst_init_check reports failure, where gst_init would end the process.
  if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) return nullptr;
  auto* player = new VimoSoundPlayer;
  if (audioSink != nullptr) player->audioSink = audioSink;
  return player;
}

__attribute__((visibility("default"))) void vimo_sound_play(VimoSoundPlayer* player,
                                                            const char* file) {
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  if (pipeline == nullptr) return;
  // playbin takes a URI. The path must be absolute, as g_filename_to_uri returns null for a
  // relative one.
  gchar* uri = g_filename_to_uri(file, nullptr, nullptr);
  g_object_set(pipeline, "uri", uri, nullptr);
  g_free(uri);
  if (!player->audioSink.empty()) {
    // TRUE exposes the bin's unlinked pads, so a chain of elements can serve as one sink. If the
    // description yields no bin, playbin keeps its default output.
    if (GstElement* sink =
            gst_parse_bin_from_description(player->audioSink.c_str(), TRUE, nullptr)) {
      g_object_set(pipeline, "audio-sink", sink, nullptr);
    }
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, onBusMessage,
                         new Watch{player->pipelines, pipeline},
                         [](gpointer data) { delete static_cast<Watch*>(data); });
  gst_object_unref(bus);
  player->pipelines->insert(pipeline);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // No audio device, say: the reminder goes on without its sound.
    player->pipelines->erase(pipeline);
    // The watch goes first, since an error message may already be queued for it; removing it also
    // frees its `Watch`.
    gst_bus_remove_watch(GST_ELEMENT_BUS(pipeline));
    tearDown(pipeline);
  }
}

__attribute__((visibility("default"))) std::size_t vimo_sound_playing(
    const VimoSoundPlayer* player) {
  // A sound that has ended still counts until the main loop handles its end-of-stream message.
  return player->pipelines->size();
}

__attribute__((visibility("default"))) void vimo_sound_destroy(VimoSoundPlayer* player) {
  for (GstElement* pipeline : *player->pipelines) {
    gst_bus_remove_watch(GST_ELEMENT_BUS(pipeline));
    tearDown(pipeline);
  }
  delete player;
}

}  // extern "C"
