// The global shortcut through the desktop portal, against a stand-in portal
// that answers as KDE Plasma's does, on the test's private session bus.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/async/run_until_complete.h"
#include "host/plugins/desktop_global_shortcuts.h"
#include "host/plugins/portal_global_shortcuts.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/test_paths.h"

namespace {

using vimo::testing::DbusMock;

constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

void pump() { vimo::async::pumpMainLoop(60, 5'000); }

GDBusConnection* sessionBus() { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr); }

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
  g_autoptr(GVariant) calls = g_variant_get_child_value(reply, 0);
  const auto count = g_variant_n_children(calls);
  if (lastArguments != nullptr && count > 0) {
    g_autoptr(GVariant) last = g_variant_get_child_value(calls, count - 1);
    *lastArguments = g_variant_get_child_value(last, 1);
  }
  return count;
}

void press(DbusMock& portal) {
  g_variant_unref(
      portal.call("org.freedesktop.DBus.Mock", "Press", g_variant_new("(s)", "start-stop")));
  pump();
}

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

TEST(PortalGlobalShortcutsTest, BindsThroughThePortalAndPressesArriveUntilUnregistered) {
  auto portal = startPortal(R"({"trigger": "Ctrl+Alt+T"})");
  g_autoptr(GDBusConnection) bus = sessionBus();
  std::vector<std::string> bindings;  // as the listener saw them
  PortalGlobalShortcuts shortcuts(bus);
  ASSERT_TRUE(shortcuts.canGrab());
  shortcuts.setBindingListener([&] { bindings.push_back(shortcuts.desktopBinding()); });
  int presses = 0;
  shortcuts.registerHotkey("<Alt><Shift>a", "Démarrer ou arrêter le suivi", [&] { ++presses; });
  pump();

  GVariant* bound = nullptr;
  ASSERT_EQ(callsOf(*portal, "BindShortcuts", &bound), 1u);
  g_autofree gchar* asked = g_variant_print(bound, FALSE);
  g_variant_unref(bound);
  EXPECT_NE(std::string(asked).find("'start-stop'"), std::string::npos) << asked;
  EXPECT_NE(std::string(asked).find("'ALT+SHIFT+a'"), std::string::npos) << asked;
  EXPECT_NE(std::string(asked).find("'Démarrer ou arrêter le suivi'"), std::string::npos) << asked;
  EXPECT_EQ(shortcuts.desktopBinding(), "Ctrl+Alt+T") << "the binding the user confirmed";

  press(*portal);
  press(*portal);
  EXPECT_EQ(presses, 2);

  // The same signal from anyone but the portal is not a press.
  std::string caller = g_dbus_connection_get_unique_name(bus) + 1;  // without the ':'
  for (auto& c : caller) {
    if (c == '.') c = '_';
  }
  const std::string sessionPath =
      std::string(kPortalPath) + "/session/" + caller + "/vimo_session1";
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) stranger = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(stranger, nullptr);
  ASSERT_TRUE(g_dbus_connection_emit_signal(
      stranger, nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
      g_variant_new("(osta{sv})", sessionPath.c_str(), "start-stop", guint64{0}, nullptr), &error));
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
  EXPECT_EQ(bindings, (std::vector<std::string>{"Ctrl+Alt+T", ""}));

  // Registering again makes a new session and binding.
  shortcuts.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  pump();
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
    PortalGlobalShortcuts without(bus);
    EXPECT_FALSE(without.canGrab()) << "no portal on this bus";
    DesktopGlobalShortcuts x11(bus);
    EXPECT_TRUE(x11.canGrab()) << "keybinder on the test's X server";
    EXPECT_EQ(x11.desktopBinding(), "");
  }
  auto portal = startPortal();
  DesktopGlobalShortcuts desktop(bus);
  int presses = 0;
  desktop.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  pump();
  EXPECT_EQ(desktop.desktopBinding(), "Alt+Shift+A");
  press(*portal);
  EXPECT_EQ(presses, 1);
  desktop.unregisterAll();
}

}  // namespace
