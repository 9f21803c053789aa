// Wall and CPU cost of the desktop round trips: one idle query through the
// host plugin by each source (GNOME's idle monitor over D-Bus, X11), and one
// notification. Run inside scripts/with-test-desktop.sh (Xvfb, private buses).
#include <benchmark/benchmark.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/method_channel_idle_detector.h"
#include "app/features/break_reminder/data/freedesktop_local_notification.h"
#include "host/idle_plugin/vimo_vimo_idle_plugin.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/temp_home.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo {
namespace {

class IdleRig {
 public:
  IdleRig() { idlePlugin = vimo_vimo_idle_plugin_register(&pair.hostSide()); }
  engine::MessengerPair pair;
  std::shared_ptr<void> idlePlugin;  // what serves the host's end
  MethodChannelIdleDetector detector{pair.appSide()};
};

void BM_IdleQueryMutter(benchmark::State& state) {
  // The session type and the mocked monitor are in place before the plugin is registered, and all
  // of it is set up outside the timed loop.
  testing::ScopedEnv session("XDG_SESSION_TYPE", "wayland");
  testing::DbusMock mutter(
      {"org.gnome.Mutter.IdleMonitor",
       "/org/gnome/Mutter/IdleMonitor/Core",
       {"--template", VIMO_SOURCE_DIR "/tests/dbusmock/mutter_idle_monitor.py"}});
  IdleRig rig;
  for (auto _ : state)
    benchmark::DoNotOptimize(async::runUntilComplete(rig.detector.idleSeconds()));
}
// Real time is reported because the query waits on another process, which this thread's CPU time
// would not show.
BENCHMARK(BM_IdleQueryMutter)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same query without a mock, so the difference between the two figures comes from the source
// that answers.
void BM_IdleQueryX11(benchmark::State& state) {
  testing::ScopedEnv session("XDG_SESSION_TYPE", "x11");
  IdleRig rig;
  for (auto _ : state)
    benchmark::DoNotOptimize(async::runUntilComplete(rig.detector.idleSeconds()));
}
BENCHMARK(BM_IdleQueryX11)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Notification(benchmark::State& state) {
  testing::DbusMock daemon({"org.freedesktop.Notifications",
                            "/org/freedesktop/Notifications",
                            {"--template", "notification_daemon"}});
  FreedesktopLocalNotification notifications("Vimo-vimo", {});
  // Each pass waits until the notification call has completed, so passes do not overlap.
  for (auto _ : state) async::runUntilComplete(notifications.showNotification("Look away", "20 s"));
}
BENCHMARK(BM_Notification)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
