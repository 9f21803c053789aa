// The global shortcut through the desktop portal, against a stand-in portal
// that answers as KDE Plasma's does, on the test's private session bus.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/core/async/run_until_complete.h"
#include "host/plugins/desktop_global_shortcuts.h"
#include "host/plugins/portal_global_shortcuts.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/main_loop_heartbeat.h"
#include "tests/support/test_paths.h"

namespace {

using vimo::testing::DbusMock;

constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

void pump() { vimo::async::pumpMainLoop(60, 5'000); }

GDBusConnection* sessionBus() { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr); }

// `parameters` is a JSON object handed to the mock's template, which lets each test choose how the
// portal behaves.
std::unique_ptr<DbusMock> startPortal(const std::string& parameters = "{}") {
  return std::make_unique<DbusMock>(DbusMock::Options{
      "org.freedesktop.portal.Desktop",
      kPortalPath,
      {"--template", vimo::testing::sourcePath("tests/dbusmock/global_shortcuts_portal.py"),
       "--parameters", parameters}});
}

// How often the mock saw `method` called.
std::size_t callsOf(DbusMock& portal, const char* method, GVariant** lastArguments = nullptr,
                    const char* objectPath = nullptr) {
  g_autoptr(GVariant) reply = portal.call("org.freedesktop.DBus.Mock", "GetMethodCalls",
                                          g_variant_new("(s)", method), objectPath);
  // The reply is a tuple around an array of calls, oldest first, each a pair of timestamp and
  // arguments. Hence child 0 here, and child 1 of the last call for its arguments.
  g_autoptr(GVariant) calls = g_variant_get_child_value(reply, 0);
  const auto count = g_variant_n_children(calls);
  // Without a call `lastArguments` is left untouched; otherwise the caller owns the new reference
  // and must unref it.
  if (lastArguments != nullptr && count > 0) {
    g_autoptr(GVariant) last = g_variant_get_child_value(calls, count - 1);
    *lastArguments = g_variant_get_child_value(last, 1);
  }
  return count;
}

// What `ask` answered, once the main loop has run long enough for it.
template <typename Ask>
std::optional<bool> answerOf(Ask ask) {
  std::optional<bool> answer;
  ask([&answer](bool can) { answer = can; });
  // Woken at least every 50 ms, so the deadline is seen without an answer.
  const guint wake = g_timeout_add(
      50, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  // In microseconds, so 8 seconds. An empty result means that the time ran out, which differs from
  // an answer of false.
  const gint64 deadline = g_get_monotonic_time() + 8'000'000;
  while (!answer && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return answer;
}

// A portal that owns its name and never answers (hung, or still starting).
class SilentPortal {
 public:
  SilentPortal() {
    const std::string script = vimo::testing::sourcePath("tests/support/silent_bus_name.py");
    std::vector<const char*> argv = {"/usr/bin/python3", script.c_str(),
                                     "org.freedesktop.portal.Desktop", nullptr};
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv.data()), nullptr, G_SPAWN_DEFAULT, nullptr,
                       nullptr, &_pid, &error)) {
      throw std::runtime_error(error->message);
    }
    g_autoptr(GDBusConnection) bus = sessionBus();
    // Waits up to 500 times 20 ms, so 10 seconds, for the script to own the name, since a question
    // asked earlier would find no portal instead of a silent one.
    for (int i = 0; i < 500 && !owned(bus); ++i) g_usleep(20'000);
  }
  ~SilentPortal() {
    kill(_pid, SIGTERM);
    g_spawn_close_pid(_pid);
  }
  SilentPortal(const SilentPortal&) = delete;
  SilentPortal& operator=(const SilentPortal&) = delete;

 private:
  static bool owned(GDBusConnection* bus) {
    // Asks the bus daemon, which answers by itself; a call to the portal's own name would get no
    // reply.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.portal.Desktop"),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // The "b" format writes a gboolean, which is an int, so a C++ bool would be too small here.
    gboolean has = FALSE;
    if (reply != nullptr) g_variant_get(reply, "(b)", &has);
    return has != FALSE;
  }
  GPid _pid = 0;
};

// Asks the mock to act out a press, then runs the main loop, since the resulting signal is
// delivered there.
void press(DbusMock& portal) {
  g_variant_unref(
      portal.call("org.freedesktop.DBus.Mock", "Press", g_variant_new("(s)", "start-stop")));
  pump();
}

// Modifiers need not keep the order they were written in: Super before Alt still gives ALT+LOGO. A
// letter key is lowered, so Shift with A gives SHIFT+a.
TEST(PortalGlobalShortcutsTest, TheAcceleratorBecomesThePortalsPreferredTrigger) {
  struct Case {
    const char* accelerator;
    const char* trigger;
  };
  for (const auto& c : {Case{"<Alt><Shift>a", "ALT+SHIFT+a"}, Case{"<Control>F9", "CTRL+F9"},
                        Case{"<Super><Alt>space", "ALT+LOGO+space"}, Case{"<Shift>A", "SHIFT+a"},
                        Case{"nonsense<", ""}}) {
    EXPECT_EQ(portal_trigger_for(c.accelerator), c.trigger) << c.accelerator;
  }
}

// Follows one shortcut through its life: bind, press, a signal from a stranger, unregister, bind
// again. The mock is set to Ctrl+Alt+T although ALT+SHIFT+a is asked for, so the test can tell the
// desktop's choice from the application's wish.
TEST(PortalGlobalShortcutsTest, BindsThroughThePortalAndPressesArriveUntilUnregistered) {
  auto portal = startPortal(R"({"trigger": "Ctrl+Alt+T"})");
  g_autoptr(GDBusConnection) bus = sessionBus();
  std::vector<std::string> bindings;  // as the listener saw them
  PortalGlobalShortcuts shortcuts(bus);
  ASSERT_EQ(answerOf([&](auto answer) { shortcuts.askCanGrab(answer); }), true);
  shortcuts.setBindingListener([&] { bindings.push_back(shortcuts.desktopBinding()); });
  int presses = 0;
  shortcuts.registerHotkey("<Alt><Shift>a", "Démarrer ou arrêter le suivi", [&] { ++presses; });
  pump();

  GVariant* bound = nullptr;
  ASSERT_EQ(callsOf(*portal, "BindShortcuts", &bound), 1u);
  g_autofree gchar* asked = g_variant_print(bound, FALSE);
  g_variant_unref(bound);
  // The quotes are part of the printed form, so the whole string has to match and not just a piece
  // of it.
  EXPECT_NE(std::string(asked).find("'start-stop'"), std::string::npos) << asked;
  EXPECT_NE(std::string(asked).find("'ALT+SHIFT+a'"), std::string::npos) << asked;
  EXPECT_NE(std::string(asked).find("'Démarrer ou arrêter le suivi'"), std::string::npos) << asked;
  EXPECT_EQ(shortcuts.desktopBinding(), "Ctrl+Alt+T") << "the binding the user confirmed";

  press(*portal);
  press(*portal);
  EXPECT_EQ(presses, 2);

  // The same signal from anyone but the portal is not a press.
  std::string caller = g_dbus_connection_get_unique_name(bus) + 1;  // without the ':'
  // Portal session paths contain the caller's unique name without its colon and with dots
  // replaced: a name of :1.42 gives 1_42, and the path ends in session/1_42/vimo_session1.
  for (auto& c : caller) {
    if (c == '.') c = '_';
  }
  const std::string sessionPath =
      std::string(kPortalPath) + "/session/" + caller + "/vimo_session1";
  g_autoptr(GError) error = nullptr;
  // A second connection gets its own unique name, so the bus marks the signal with a sender that
  // is neither the portal nor the application.
  g_autoptr(GDBusConnection) stranger = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(stranger, nullptr);
  // No destination makes it a broadcast. Path, interface, session and shortcut id are those of a
  // real press, so the sender is what gives it away.
  ASSERT_TRUE(g_dbus_connection_emit_signal(
      stranger, nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
      g_variant_new("(osta{sv})", sessionPath.c_str(), "start-stop", guint64{0}, nullptr), &error));
  // Sent out before the pump; were it still queued, the count of 2 below would prove nothing.
  g_dbus_connection_flush_sync(stranger, nullptr, nullptr);
  pump();
  EXPECT_EQ(presses, 2) << "a stranger's Activated signal was taken for a press";

  shortcuts.unregisterAll();
  pump();
  EXPECT_EQ(callsOf(*portal, "Close", nullptr, sessionPath.c_str()), 1u)
      << "the session is closed, so the desktop drops the binding";
  press(*portal);
  EXPECT_EQ(presses, 2) << "no press after unregistering";
  EXPECT_EQ(shortcuts.desktopBinding(), "");
  // The listener ran twice in all, once for the binding and once for its removal; the late press
  // added nothing.
  EXPECT_EQ(bindings, (std::vector<std::string>{"Ctrl+Alt+T", ""}));

  // Registering again makes a new session and binding.
  shortcuts.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  pump();
  // Counts from the start of the mock, so 2 is the first session plus this one.
  EXPECT_EQ(callsOf(*portal, "CreateSession"), 2u);
  press(*portal);
  EXPECT_EQ(presses, 3);
}

TEST(PortalGlobalShortcutsTest, ARefusedBindingLeavesNoBindingAndNoPresses) {
  auto portal = startPortal(R"({"refuse": true})");
  g_autoptr(GDBusConnection) bus = sessionBus();
  PortalGlobalShortcuts shortcuts(bus);
  int presses = 0;
  shortcuts.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  pump();
  EXPECT_EQ(callsOf(*portal, "BindShortcuts"), 1u);
  EXPECT_EQ(shortcuts.desktopBinding(), "");
  press(*portal);
  EXPECT_EQ(presses, 0);
}

// The portal where it offers the interface, keybinder on X11 otherwise.
TEST(PortalGlobalShortcutsTest, TheDesktopsWayIsChosenAtTheFirstQuestion) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  g_autoptr(GDBusConnection) bus = sessionBus();
  {
    // Has to run before startPortal below, while nobody owns the portal's name.
    PortalGlobalShortcuts without(bus);
    EXPECT_EQ(answerOf([&](auto answer) { without.askCanGrab(answer); }), false)
        << "no portal on this bus";
    DesktopGlobalShortcuts x11(bus);
    EXPECT_EQ(answerOf([&](auto answer) { x11.askCanGrab(answer); }), true)
        << "keybinder on the test's X server";
    EXPECT_EQ(x11.desktopBinding(), "");
  }
  auto portal = startPortal();
  DesktopGlobalShortcuts desktop(bus);
  int presses = 0;
  // No askCanGrab comes first here: registering alone makes the choice, and the press arriving
  // through the mock shows that the portal was taken.
  desktop.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  pump();
  EXPECT_EQ(desktop.desktopBinding(), "Alt+Shift+A");
  press(*portal);
  EXPECT_EQ(presses, 1);
  desktop.unregisterAll();
}

// The portal may be started for the first question, or hang: the window
// keeps drawing while it is asked, and the answer comes when it has spoken.
TEST(PortalGlobalShortcutsTest, APortalThatDoesNotAnswerDoesNotHoldTheMainLoop) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  SilentPortal portal;
  g_autoptr(GDBusConnection) bus = sessionBus();
  vimo::testing::MainLoopHeartbeat beat;
  const gint64 asked = g_get_monotonic_time();
  DesktopGlobalShortcuts desktop(bus);
  int presses = 0;
  desktop.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  const auto answer = answerOf([&](auto a) { desktop.askCanGrab(a); });
  const gint64 waited = g_get_monotonic_time() - asked;
  beat.stop();
  EXPECT_EQ(answer, true) << "no portal answer: keybinder on the test's X server";
  // At least 2.5 seconds, in microseconds; a quick answer would mean the silent portal was never
  // waited for.
  EXPECT_GE(waited, 2'500'000) << "the question did wait for the portal's timeout";
  // At most 100 ms between beats, although the whole wait takes seconds: the waiting must not
  // block the loop.
  EXPECT_LE(beat.longestGap(), 100'000)
      << "the main loop stood still for " << beat.longestGap() / 1000 << " ms";
  desktop.unregisterAll();
}

}  // namespace
