#include "app/features/break_reminder/data/sound_player.h"

#include <system_error>

namespace vimo {
namespace {

struct Watch {
  std::weak_ptr<std::set<GstElement*>> pipelines;
  GstElement* pipeline;
};

void tearDown(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  const auto type = GST_MESSAGE_TYPE(message);
  if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return G_SOURCE_CONTINUE;
  // Returning REMOVE drops the watch, which frees `watch`; the pipeline goes
  // too unless dispose() took it first.
  if (auto pipelines = watch->pipelines.lock(); pipelines && pipelines->erase(watch->pipeline)) {
    tearDown(watch->pipeline);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

SoundPlayer::SoundPlayer(std::filesystem::path assetFolder, std::string audioSink)
    : _assetFolder(std::move(assetFolder)), _audioSink(std::move(audioSink)) {}

SoundPlayer::~SoundPlayer() { dispose(); }

async::Task<void> SoundPlayer::playReminder() {
  const auto file = _assetFolder / kReminderAsset;
  std::error_code error;
  if (_disposed || !std::filesystem::is_regular_file(file, error)) return async::completedTask();
  // GStreamer loads its plugin registry on first use, not at start-up: most
  // runs never play a sound, and the registry costs memory.
  if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) {
    return async::completedTask();
  }

  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  if (pipeline == nullptr) return async::completedTask();
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  g_object_set(pipeline, "uri", uri, nullptr);
  g_free(uri);
  if (!_audioSink.empty()) {
    if (GstElement* sink = gst_parse_bin_from_description(_audioSink.c_str(), TRUE, nullptr)) {
      g_object_set(pipeline, "audio-sink", sink, nullptr);
    }
  }
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_add_watch_full(bus, G_PRIORITY_DEFAULT, onBusMessage, new Watch{_pipelines, pipeline},
                         [](gpointer data) { delete static_cast<Watch*>(data); });
  gst_object_unref(bus);
  _pipelines->insert(pipeline);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // No audio device, say: the reminder goes on without its sound.
    _pipelines->erase(pipeline);
    gst_bus_remove_watch(GST_ELEMENT_BUS(pipeline));
    tearDown(pipeline);
  }
  return async::completedTask();
}

void SoundPlayer::dispose() {
  _disposed = true;
  for (GstElement* pipeline : *_pipelines) {
    gst_bus_remove_watch(GST_ELEMENT_BUS(pipeline));
    tearDown(pipeline);
  }
  _pipelines->clear();
}

}  // namespace vimo
