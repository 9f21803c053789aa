/*
 * Checks how idle time and power events get from the desktop to the application. The fixture joins
 * the real plugin and the real client by an in-process messenger pair, while D-Bus mocks and
 * private X servers play the desktop; the choice of a source and the X11 alarm are also tested on
 * their own. A test first sets its session variables and starts its services, then asks. Replies
 * and signals arrive through the main loop, so it must be turned between a cause and the check of
 * its effect.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/channel_errors.h"
#include "app/core/platform/method_channel_idle_detector.h"
#include "host/idle_plugin/idle_sources.h"
#include "host/idle_plugin/vimo_vimo_idle_plugin.h"
#include "host/idle_plugin/x11_idle_alarm.h"
#include "protocol/idle_power_protocol.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/main_loop_heartbeat.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_paths.h"
#include "vimo/engine/event_channel.h"
#include "vimo/engine/messenger_pair.h"
#include "vimo/engine/method_channel.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using testing::DbusMock;
using testing::ScopedEnv;

// The real plugin on the host's end, the real client on the application's end.
class IdlePluginTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the plugin is already registered when a test sets its session
  // variables and starts its mocks. The tests thus depend on the plugin reading the session later
  // than at registration.
  void SetUp() override { idlePlugin = vimo_vimo_idle_plugin_register(&pair.hostSide()); }

  // Turns the main loop until the answer arrives, so the plugin's end, which runs on the same
  // loop, can serve the question meanwhile.
  double idleSeconds() { return runUntilComplete(detector.idleSeconds()); }

  // Lets queued signals and events through.
  void pump(int iterations = 50) { async::pumpMainLoop(iterations); }

  // Declared first so that it is destroyed last: the plugin and the detector below both work
  // through its two ends.
  engine::MessengerPair pair;
  std::shared_ptr<void> idlePlugin;  // what serves the host's end
  MethodChannelIdleDetector detector{pair.appSide()};
};

// Sources that answer at once, as the compositor and the X server do.
IdleSourceChain::Query answeringAtOnce(std::function<std::optional<double>(IdleSource)> source) {
  // The answer is given before the query returns, which is what lets ask() read the result right
  // after its call.
  return [source](IdleSource s, const IdleSourceChain::Answer& answer) { answer(source(s)); };
}

// Moves the pointer and says how long ago the move began. Under a loaded
// machine asking can take longer than any fixed figure, so an idle time
// "just after input" is compared with this, not with a constant: a source
// that missed the input would answer at least the idleness before it.
class InputMoment {
 public:
  // Two moves, because a single one to where the pointer already stands would be no movement: from
  // 30,30 it goes to 5,5 and back.
  InputMoment()
      : _began(g_get_monotonic_time()), _ok(system("xdotool mousemove 5 5 mousemove 30 30") == 0) {}
  [[nodiscard]] bool ok() const { return _ok; }
  // The longest idle time a source that saw this input may answer.
  [[nodiscard]] double seenBound() const {
    constexpr double kServerRounding = 0.02;
    // The bound grows with the clock: called 0.15 s after the move began, it gives 0.15 + 0.02 =
    // 0.17 s.
    return static_cast<double>(g_get_monotonic_time() - _began) / 1e6 + kServerRounding;
  }

 private:
  // Must stay declared before `_ok`: members are initialised in this order, so the clock is read
  // before xdotool runs. The other way round the time xdotool takes would be missing from the
  // bound.
  gint64 _began;
  bool _ok;
};

// Works only with sources that answer at once. The -1 can't be mistaken for an idle time, so a
// chain that did not call back shows in the result.
double ask(IdleSourceChain& chain) {
  double seconds = -1;
  chain.idleSeconds([&](double answer) { seconds = answer; });
  return seconds;
}

// A session type of "wayland" or "x11" settles the matter. With "tty" or no type the displays
// decide: Wayland when WAYLAND_DISPLAY is there without DISPLAY, X11 otherwise, even when nothing
// is known.
TEST(IdleSourceTest, ASessionsSourcesComeFromItsDescription) {
  using Env = std::map<std::string, std::string>;
  using S = IdleSource;
  // Order matters in these lists, since the chain asks from the front: Mutter comes first and the
  // freedesktop service last, with the Wayland protocol between them when it can be used.
  const std::vector<S> waylandServices = {S::mutter, S::freedesktopScreenSaver};
  const std::vector<S> waylandNative = {S::mutter, S::waylandIdleProtocol,
                                        S::freedesktopScreenSaver};
  struct Case {
    const char* session;
    Env env;
    // The Wayland idle protocol is expected only where this is true; under XWayland the session is
    // still a Wayland one but is left with the two D-Bus services.
    bool gtkOnWayland;
    std::vector<S> expected;
  };
  const Case cases[] = {
      {"GNOME or KDE Plasma on Wayland, GTK native",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       true,
       waylandNative},
      {"the same with GDK_BACKEND=x11 (XWayland)",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       false,
       waylandServices},
      {"Sway started from a tty: the session type says tty",
       {{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-1"}},
       true,
       waylandNative},
      {"a Wayland display and no session type",
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       false,
       waylandServices},
      {"an X11 session that also has a Wayland socket",
       {{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       false,
       {S::x11}},
      {"both displays and no session type",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       false,
       {S::x11}},
      {"X11 from a tty (startx)",
       {{"XDG_SESSION_TYPE", "tty"}, {"DISPLAY", ":0"}},
       false,
       {S::x11}},
      {"nothing known", {}, false, {S::x11}},
  };
  for (const auto& c : cases) {
    // The environment is passed in as a lookup function, so the cases run without touching the
    // process's own variables.
    const auto sources = idle_sources_for(
        [&](const char* name) -> std::optional<std::string> {
          auto it = c.env.find(name);
          return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        c.gtkOnWayland);
    EXPECT_EQ(sources, c.expected) << c.session;
  }
}

// Which service answers on each desktop, and what happens when one stops.
TEST(IdleSourceTest, KeepsToTheFirstSourceThatAnswersAndMovesOnWhenItStops) {
  using S = IdleSource;
  struct Desktop {
    const char* name;
    // A source missing from this map answers nullopt, which is how the chain learns to try the
    // next one.
    std::map<S, double> answering;  // the services present, with their idle seconds
    double expected;
    std::optional<S> chosen;
  };
  for (const auto& d :
       {Desktop{"GNOME", {{S::mutter, 4}, {S::freedesktopScreenSaver, 9}}, 4, S::mutter},
        Desktop{"KDE Plasma",
                {{S::waylandIdleProtocol, 6}, {S::freedesktopScreenSaver, 7}},
                6,
                S::waylandIdleProtocol},
        Desktop{"an older KDE, GTK under XWayland",
                {{S::freedesktopScreenSaver, 7}},
                7,
                S::freedesktopScreenSaver},
        Desktop{"Sway", {{S::waylandIdleProtocol, 5}}, 5, S::waylandIdleProtocol},
        Desktop{"a compositor with neither", {}, 0, std::nullopt}}) {
    std::vector<S> asked;
    std::vector<S> announced;
    IdleSourceChain chain({S::mutter, S::waylandIdleProtocol, S::freedesktopScreenSaver},
                          answeringAtOnce([&](S source) -> std::optional<double> {
                            asked.push_back(source);
                            auto it = d.answering.find(source);
                            return it == d.answering.end() ? std::nullopt
                                                           : std::optional<double>(it->second);
                          }),
                          [&](S source) { announced.push_back(source); });
    EXPECT_EQ(ask(chain), d.expected) << d.name;
    EXPECT_EQ(chain.current(), d.chosen) << d.name;
    // Only `asked` is cleared, not `announced`: after the second question the first must hold the
    // chosen source alone, and the second still the single entry from the first question.
    asked.clear();
    ask(chain);
    if (d.chosen) {
      EXPECT_EQ(asked, std::vector<S>{*d.chosen}) << d.name << ": the chosen one alone is asked";
      EXPECT_EQ(announced, std::vector<S>{*d.chosen}) << d.name << ": announced once";
    }
  }
  // GNOME's monitor goes away: the freedesktop service takes over, and when
  // the monitor is back the chain stays where it is until that one stops.
  std::map<S, double> present = {{S::mutter, 1}, {S::freedesktopScreenSaver, 2}};
  // Built without an announcer, the third argument the chain above was given.
  IdleSourceChain chain({S::mutter, S::freedesktopScreenSaver},
                        answeringAtOnce([&](S source) -> std::optional<double> {
                          auto it = present.find(source);
                          return it == present.end() ? std::nullopt
                                                     : std::optional<double>(it->second);
                        }));
  EXPECT_EQ(ask(chain), 1);
  present.erase(S::mutter);
  EXPECT_EQ(ask(chain), 2);
  present[S::mutter] = 1;
  EXPECT_EQ(ask(chain), 2);
  present.erase(S::freedesktopScreenSaver);
  // The freedesktop service is the last in the list, so a 1 here can only come from going back to
  // Mutter: the search for a new source is not limited to those after the one that stopped.
  EXPECT_EQ(ask(chain), 1);
}

// No mock owns Mutter's name, so the chain has to pass it by before it reaches this service.
TEST_F(IdlePluginTest, AsksKdesScreenSaverOnWaylandWhenGnomesMonitorIsAbsent) {
  ScopedEnv session("XDG_SESSION_TYPE", "wayland");
  DbusMock kde({"org.freedesktop.ScreenSaver",
                "/org/freedesktop/ScreenSaver",
                {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                 "org.freedesktop.ScreenSaver"}});
  // The five strings are the interface, the method, its argument types, its return type and the
  // Python code that sets the reply. The 2500 is in milliseconds, hence the 2.5 s expected.
  g_variant_unref(kde.call("org.freedesktop.DBus.Mock", "AddMethod",
                           g_variant_new("(sssss)", "org.freedesktop.ScreenSaver",
                                         "GetSessionIdleTime", "", "u", "ret = 2500")));
  EXPECT_EQ(idleSeconds(), 2.5);
}

TEST_F(IdlePluginTest, AsksMutterOnWaylandAndConvertsMilliseconds) {
  ScopedEnv session("XDG_SESSION_TYPE", "wayland");
  DbusMock mutter(
      {"org.gnome.Mutter.IdleMonitor",
       "/org/gnome/Mutter/IdleMonitor/Core",
       {"--template", vimo::testing::sourcePath("tests/dbusmock/mutter_idle_monitor.py")}});
  // The value goes through a C variable argument list, where "t" reads 64 bits; a plain int would
  // have the wrong width there.
  g_variant_unref(mutter.call("org.gnome.Mutter.IdleMonitor", "SetIdletime",
                              g_variant_new("(t)", guint64{1500})));
  EXPECT_EQ(idleSeconds(), 1.5);
  g_variant_unref(
      mutter.call("org.gnome.Mutter.IdleMonitor", "SetIdletime", g_variant_new("(t)", guint64{0})));
  // Zero is also the answer when no service is found, so it is the 1.5 before it that shows the
  // mock being heard.
  EXPECT_EQ(idleSeconds(), 0.0);
}

// GNOME's monitor is there but never answers in time: the question waits
// for it off the main loop, which goes on drawing and ticking meanwhile.
TEST_F(IdlePluginTest, AServiceThatDoesNotAnswerDoesNotHoldTheMainLoop) {
  ScopedEnv session("XDG_SESSION_TYPE", "wayland");
  DbusMock mutter({"org.gnome.Mutter.IdleMonitor",
                   "/org/gnome/Mutter/IdleMonitor/Core",
                   {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                    "org.gnome.Mutter.IdleMonitor"}});
  // The method sleeps 3 s before it would report 5000 ms. A result of 5.0 would mean that the
  // plugin waited for it with no limit of its own.
  g_variant_unref(
      mutter.call("org.freedesktop.DBus.Mock", "AddMethod",
                  g_variant_new("(sssss)", "org.gnome.Mutter.IdleMonitor", "GetIdletime", "", "t",
                                "import time; time.sleep(3); ret = 5000")));
  // Beats on the main loop for as long as the two questions wait; its longest gap is the longest
  // time the loop was held.
  testing::MainLoopHeartbeat beat;
  const gint64 asked = g_get_monotonic_time();
  auto first = detector.idleSeconds();
  // Both questions are open before the loop is turned for either, so the second can't simply reuse
  // a finished answer.
  auto second = detector.idleSeconds();  // the next tick's, while the first still waits
  const double seconds = runUntilComplete(first);
  EXPECT_EQ(runUntilComplete(second), seconds);
  const gint64 waited = g_get_monotonic_time() - asked;
  beat.stop();
  EXPECT_EQ(seconds, 0.0) << "no answer in time counts as no idle time";
  // In microseconds: at least 0.9 s must pass, so an immediate zero, as from a service that is not
  // there, does not pass for a timeout.
  EXPECT_GE(waited, 900'000) << "the question did wait for the service's timeout";
  EXPECT_LE(beat.longestGap(), 100'000)
      << "the main loop stood still for " << beat.longestGap() / 1000 << " ms";
}

TEST_F(IdlePluginTest, AWaylandSessionWithoutMutterAnswersZeroWithoutTryingX11) {
  // Without a display the answer would be zero anyway, and the test would show nothing about X11
  // being left alone.
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the X server must be there to be ignored";
  ScopedEnv session("XDG_SESSION_TYPE", "wayland");
  EXPECT_EQ(idleSeconds(), 0.0);
}

TEST_F(IdlePluginTest, AsksTheXServerAndInputResetsIt) {
  ScopedEnv session("XDG_SESSION_TYPE", "x11");
  g_usleep(300'000);  // idle before the input, so that missing it shows
  const InputMoment input;
  ASSERT_TRUE(input.ok());
  const double justAfterInput = idleSeconds();
  EXPECT_LE(justAfterInput, input.seenBound());
  g_usleep(300'000);  // a real X server counts real time
  // 0.3 s has passed since the last answer; 50 ms of it is left as tolerance.
  EXPECT_GE(idleSeconds(), justAfterInput + 0.25);
}

// An X server of the test's own, on a display number it chooses once, so that
// it can be stopped and started again under the same name.
class PrivateXServer {
 public:
  explicit PrivateXServer(std::string display) : _display(std::move(display)) {
    // With -noreset the server keeps its state when its last client leaves; otherwise the end of a
    // short-lived xdpyinfo or xdotool could reset it.
    std::vector<std::string> argv = {"Xvfb", _display, "-noreset", "-nolisten", "tcp"};
    // g_spawn_async wants a null-ended array of char pointers. These point into the strings of
    // `argv`, which must stay unchanged until the call is over.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    // Not reaped by GLib, so that the destructor's waitpid waits for this
    // very process (otherwise GLib forks twice and the pid is not a child).
    if (!g_spawn_async(
            nullptr, raw.data(), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                     G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &_pid, nullptr)) {
      throw std::runtime_error("cannot start Xvfb");
    }
    const std::string probe = "xdpyinfo -display " + _display + " >/dev/null 2>&1";
    // The process exists before it accepts connections, so xdpyinfo is tried until it gets
    // through: up to 200 times, 25 ms apart, about 5 s plus the time of the probes themselves.
    for (int i = 0; i < 200 && system(probe.c_str()) != 0; ++i) g_usleep(25'000);
  }
  ~PrivateXServer() {
    kill(_pid, SIGTERM);
    int status = 0;
    // Waits for the server to be gone, so that a new one can take the same display name right
    // after the destructor returns.
    waitpid(_pid, &status, 0);
    g_spawn_close_pid(_pid);
  }
  // A copy would stop and wait for the same process a second time.
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  [[nodiscard]] GPid pid() const { return _pid; }

 private:
  std::string _display;
  GPid _pid = 0;
};

TEST_F(IdlePluginTest, KeepsOneXConnectionAndReopensItAfterTheServerRestarts) {
  // Gives :90 to :139, for example :124 for process 1234 (1234 % 50 = 34). The alarm test starts
  // at :140, so the two can't choose the same display.
  const std::string display = ":" + std::to_string(90 + getpid() % 50);
  ScopedEnv session("XDG_SESSION_TYPE", "x11");
  ScopedEnv displayName("DISPLAY", display);
  {
    // Lives only in this block: its destructor stops the server at the closing brace, before the
    // question that expects it gone.
    PrivateXServer server(display);
    // Puts the server's idle time back to about zero, so that the 0.25 s expected next comes from
    // the pause that follows.
    ASSERT_TRUE(InputMoment().ok());
    g_usleep(300'000);
    EXPECT_GE(idleSeconds(), 0.25);
    const InputMoment input;
    ASSERT_TRUE(input.ok());
    EXPECT_LE(idleSeconds(), input.seenBound()) << "the kept connection sees new input";
  }
  EXPECT_EQ(idleSeconds(), 0.0) << "the server is gone";
  PrivateXServer restarted(display);
  // Lets idleness build up before the input; a connection that missed the movement would then
  // answer above the bound.
  g_usleep(300'000);
  const InputMoment input;
  ASSERT_TRUE(input.ok());
  EXPECT_LE(idleSeconds(), input.seenBound()) << "a new connection to the restarted server";
  g_usleep(300'000);
  EXPECT_GE(idleSeconds(), 0.25);
}

// The X server tells when input stops and starts again; in between, the
// idle time is answered without asking it: it answers even while the X
// server is frozen, to the millisecond past the first second of idleness.
TEST(X11IdleAlarmTest, TellsIdleTimeWithoutAskingTheServer) {
  // Gives :140 to :189, apart from the display numbers of the restart test.
  const std::string display = ":" + std::to_string(140 + getpid() % 50);
  ScopedEnv displayName("DISPLAY", display);
  PrivateXServer server(display);
  const InputMoment first;
  ASSERT_TRUE(first.ok());
  // Opened after the first input, so its first answer has to cover idle time that began before the
  // alarm existed.
  auto alarm = X11IdleAlarm::open();
  ASSERT_NE(alarm, nullptr) << "Xvfb has the IDLETIME counter";
  EXPECT_LE(alarm->idleSeconds().value(), first.seenBound());

  // Idle past the first second: the alarm said so, and time runs on from it.
  async::pumpMainLoop(80, 20'000);  // 1.6 s with the loop turning
  const double idle = alarm->idleSeconds().value();
  EXPECT_GE(idle, 1.5);
  EXPECT_LE(idle, first.seenBound());
  const InputMoment next;
  ASSERT_TRUE(next.ok());
  // The loop is not turned between the movement and this question, so the alarm has to take in the
  // server's news itself when it is asked.
  EXPECT_LE(alarm->idleSeconds().value(), next.seenBound()) << "input ends idleness at once";

  // Another 1.6 s without input brings the alarm back into idleness before the server is frozen,
  // with its notice already received.
  async::pumpMainLoop(80, 20'000);
  // A stopped process answers no request. A question put to the server would hang here for good,
  // since the signal that wakes it comes later on this same thread.
  ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
  const gint64 asked = g_get_monotonic_time();
  const auto frozen = alarm->idleSeconds();
  const gint64 took = g_get_monotonic_time() - asked;
  // Sent before any check that can leave the test: a server still stopped would not act on
  // SIGTERM, and the destructor would wait for it endlessly.
  kill(server.pid(), SIGCONT);
  ASSERT_TRUE(frozen.has_value());
  EXPECT_GE(*frozen, 1.5);
  EXPECT_LT(took, 10'000) << "the answer waited for the X server";
}

TEST_F(IdlePluginTest, NoDisplayAnswersZero) {
  // With all three variables absent the session counts as X11, so this covers an X11 source that
  // has no server to connect to.
  ScopedEnv session("XDG_SESSION_TYPE", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  ScopedEnv display("DISPLAY", std::nullopt);
  EXPECT_EQ(idleSeconds(), 0.0);
}

TEST_F(IdlePluginTest, OtherMethodsAreNotImplemented) {
  std::optional<engine::MethodResponse> response;
  // Goes past the detector to the raw channel, since the detector offers no way to send a method
  // name the plugin does not know.
  engine::MethodChannel(pair.appSide(), protocol::kIdleChannel)
      .invokeMethod("getIdleMinutes", {}, [&](const engine::MethodResponse& r) { response = r; });
  // Each turn may block until there is something to dispatch; the loop ends once the response is
  // in.
  for (int i = 0; i < 100 && !response; ++i) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->kind, engine::MethodResponse::Kind::notImplemented);
}

TEST_F(IdlePluginTest, ForwardsSleepFromLogindOnlyAndLockFromAnyone) {
  DbusMock logind(
      {"org.freedesktop.login1", "/org/freedesktop/login1", {"--template", "logind"}, true});
  // Same object path as logind under another bus name, so only the sender tells its signals from
  // the real ones.
  DbusMock impostor({"org.example.Impostor",
                     "/org/freedesktop/login1",
                     {"org.example.Impostor", "/org/freedesktop/login1", "org.example.Impostor"},
                     true});
  DbusMock screensaver(
      {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", {"--template", "gnome_screensaver"}});
  std::vector<PowerEvent> events;
  // Declared after `events`, so the subscription ends before the vector its callback writes to.
  auto subscription = detector.powerEvents().listen([&](PowerEvent e) { events.push_back(e); }, {});
  pump();  // the listen request reaches the plugin, which subscribes

  const char* manager = "org.freedesktop.login1.Manager";
  logind.emitSignal(manager, "PrepareForSleep", "b",
                    testing::variantArgs({g_variant_new_boolean(TRUE)}));
  // Each signal is let through before the next is sent: they come from different senders, whose
  // relative order D-Bus does not promise, and the check below compares an exact sequence.
  pump();
  impostor.emitSignal(manager, "PrepareForSleep", "b",
                      testing::variantArgs({g_variant_new_boolean(TRUE)}));
  pump();
  // PrepareForSleep carries true before the sleep and false after it, which become willSleep and
  // didWake.
  logind.emitSignal(manager, "PrepareForSleep", "b",
                    testing::variantArgs({g_variant_new_boolean(FALSE)}));
  pump();
  screensaver.emitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b",
                         testing::variantArgs({g_variant_new_boolean(TRUE)}));
  pump();
  screensaver.emitSignal("org.gnome.ScreenSaver", "ActiveChanged", "b",
                         testing::variantArgs({g_variant_new_boolean(FALSE)}));
  pump();
  // Five signals, four events: had the impostor's been forwarded, a second willSleep would stand
  // before didWake.
  EXPECT_EQ(events,
            (std::vector<PowerEvent>{PowerEvent::willSleep, PowerEvent::didWake,
                                     PowerEvent::screenLocked, PowerEvent::screenUnlocked}));
  EXPECT_EQ(&detector.powerEvents(), &detector.powerEvents()) << "one cached stream";
}

TEST_F(IdlePluginTest, EveryDesktopsScreenLockIsReportedOnceAndOnlyLogindSpeaksForTheSession) {
  DbusMock logind(
      {"org.freedesktop.login1", "/org/freedesktop/login1", {"--template", "logind"}, true});
  const char* session = "/org/freedesktop/login1/session/auto";
  // The session's id ends its object path, so "auto" here has to match the path in `session`.
  g_variant_unref(logind.call("org.freedesktop.DBus.Mock", "AddSession",
                              g_variant_new("(ssusb)", "auto", "seat0", 1000U, "someone", TRUE)));
  // Speaks from the session's own path with logind's session interface; its bus name is the only
  // difference.
  DbusMock impostor({"org.example.Impostor",
                     session,
                     {"org.example.Impostor", session, "org.freedesktop.login1.Session"},
                     true});
  DbusMock gnome(
      {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", {"--template", "gnome_screensaver"}});
  DbusMock kde({"org.freedesktop.ScreenSaver",
                "/ScreenSaver",
                {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver"}});
  std::vector<PowerEvent> events;
  auto subscription = detector.powerEvents().listen([&](PowerEvent e) { events.push_back(e); }, {});
  pump(200);  // the listen request, then logind's answer naming the session

  auto screensaver = [&](DbusMock& mock, const char* interface, bool active) {
    mock.emitSignal(interface, "ActiveChanged", "b",
                    testing::variantArgs({g_variant_new_boolean(active)}));
    pump();
  };
  // Changes a property of the session instead of sending Lock or Unlock, so it tests a separate
  // way of learning about the lock.
  auto lockedHint = [&](bool locked) {
    g_variant_unref(logind.call("org.freedesktop.login1.Session", "SetLockedHint",
                                g_variant_new("(b)", locked), session));
    pump();
  };
  auto sessionCall = [&](const char* method) {
    g_variant_unref(logind.call("org.freedesktop.login1.Session", method, nullptr, session));
    pump();
  };
  // KDE locks; GNOME's saver and logind's hint tell of the same lock.
  screensaver(kde, "org.freedesktop.ScreenSaver", true);
  // The screen already counts as locked through KDE, so neither this nor the hint after it may add
  // an event.
  screensaver(gnome, "org.gnome.ScreenSaver", true);
  lockedHint(true);
  // GNOME's saver never says that it is inactive again, yet an unlock is expected: the lock is one
  // shared state, not one per source. The hint's false that follows must not report it twice.
  screensaver(kde, "org.freedesktop.ScreenSaver", false);
  lockedHint(false);
  // "loginctl lock-session" and "unlock-session".
  sessionCall("Lock");
  sessionCall("Unlock");
  // A wlroots locker (swaylock) that only sets the hint.
  lockedHint(true);
  lockedHint(false);
  // Someone else speaking logind's words on its path.
  impostor.emitSignal("org.freedesktop.login1.Session", "Lock", "", testing::variantArgs({}));
  pump();
  using E = PowerEvent;
  // Three lock and unlock pairs. The screen was unlocked when the impostor spoke, so an accepted
  // Lock could not be swallowed as a repeat: it would stand here as a seventh event.
  EXPECT_EQ(events, (std::vector<E>{E::screenLocked, E::screenUnlocked, E::screenLocked,
                                    E::screenUnlocked, E::screenLocked, E::screenUnlocked}));
}

TEST_F(IdlePluginTest, ASecondListenReplacesTheFirstSubscription) {
  DbusMock logind(
      {"org.freedesktop.login1", "/org/freedesktop/login1", {"--template", "logind"}, true});
  std::vector<std::string> events;
  // The raw stream client is used so that a second "listen" can be sent on the same channel behind
  // its back.
  engine::EventStreamClient stream(pair.appSide(), protocol::kPowerChannel);
  stream.listen(
      {}, [&](const engine::EncodableValue& e) { events.push_back(std::get<std::string>(e)); }, {},
      {});
  pump();
  // A second listen request without a cancel in between.
  engine::MethodChannel(pair.appSide(), protocol::kPowerChannel).invokeMethod("listen", {}, {});
  pump();
  logind.emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                    testing::variantArgs({g_variant_new_boolean(TRUE)}));
  pump();
  // Had the first subscription been kept beside the second, the one signal would arrive twice; had
  // the second listen merely ended the first, nothing would arrive.
  EXPECT_EQ(events, std::vector<std::string>{protocol::kWillSleep});
}

// Nothing has subscribed in this test, so the plugin has nothing to release and must still reply
// with success, not with an error.
TEST_F(IdlePluginTest, CancelWithoutListenSucceeds) {
  std::optional<engine::MethodResponse> response;
  engine::MethodChannel(pair.appSide(), protocol::kPowerChannel)
      .invokeMethod("cancel", {}, [&](const engine::MethodResponse& r) { response = r; });
  for (int i = 0; i < 100 && !response; ++i) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->kind, engine::MethodResponse::Kind::success);
}

}  // namespace
}  // namespace vimo
