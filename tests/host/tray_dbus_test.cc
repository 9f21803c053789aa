#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "host/plugins/status_notifier_tray.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/test_paths.h"

// Last: its macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

#include <string>

namespace {

using vimo::testing::DbusMock;

// An old-style system tray as far as the tray icon can tell: it owns the
// screen's tray selection and announces itself on the root window. It embeds
// nothing.
class FakeXEmbedTray {
 public:
  FakeXEmbedTray() : _display(XOpenDisplay(nullptr)) {
    const int screen = DefaultScreen(_display);
    const Window root = RootWindow(_display, screen);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    _selection = XInternAtom(_display, name.c_str(), False);
    _window = XCreateSimpleWindow(_display, root, 0, 0, 1, 1, 0, 0, 0);
    // Ownership is taken before the announcement, so a client that reacts to the message by asking
    // for the selection's owner already finds this window.
    XSetSelectionOwner(_display, _selection, _window, CurrentTime);
    XEvent manager{};
    // The MANAGER message announces a new selection owner with a timestamp, the selection's atom
    // and the owner's window, in that order. With format 32, Xlib takes the data as longs,
    // whatever their size on the platform.
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(_display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(_selection);
    manager.xclient.data.l[2] = static_cast<long>(_window);
    // Goes to the clients that listen for StructureNotify events on the root window, which is
    // where they wait for a tray to appear.
    XSendEvent(_display, root, False, StructureNotifyMask, &manager);
    // Xlib buffers requests, and nothing else uses this connection afterwards, so without the sync
    // the announcement could stay unsent.
    XSync(_display, False);
  }
  ~FakeXEmbedTray() {
    // Destroying the window also gives up the selection, so the tray counts as gone from here on.
    XDestroyWindow(_display, _window);
    XCloseDisplay(_display);
  }
  // A copy would destroy the same window and close the same display a second time.
  FakeXEmbedTray(const FakeXEmbedTray&) = delete;
  FakeXEmbedTray& operator=(const FakeXEmbedTray&) = delete;

 private:
  Display* _display;
  Atom _selection = None;
  Window _window = None;
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip comes before the bus is opened, so bus is still null when TearDown runs.
    if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  }
  void TearDown() override {
    if (bus != nullptr) g_object_unref(bus);
  }

  void pump(int rounds = 60) { vimo::async::pumpMainLoop(rounds, 3'000); }

  // A synchronous call to the tray's own objects, as the desktop would make.
  GVariant* callTray(StatusNotifierTray& tray, const char* path, const char* interface,
                     const char* method, GVariant* args) {
    // Stays null if the call fails or no answer comes, as the error itself is not kept. A reply
    // that is not null belongs to the caller, who has to unref it.
    GVariant* reply = nullptr;
    bool done = false;
    struct Out {
      GVariant** reply;
      bool* done;
    } out{&reply, &done};
    g_dbus_connection_call(
        bus, tray.busName().c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* o = static_cast<Out*>(data);
          *o->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          *o->done = true;
        },
        &out);
    for (int i = 0; i < 5000 && !done; ++i) g_main_context_iteration(nullptr, TRUE);
    return reply;
  }

  GDBusConnection* bus = nullptr;
};

// Quitting early: the watcher answers the registration after the tray is
// gone, and the answer must find nothing to write to (AddressSanitizer's
// build reports the write into freed memory this once was).
TEST_F(TrayTest, ARegistrationAnsweredAfterTheTrayIsGoneTouchesNothing) {
  // Outlives the tray in the block below, since it still has to send its answer when the tray is
  // gone.
  DbusMock watcher(
      {"org.kde.StatusNotifierWatcher",
       "/StatusNotifierWatcher",
       {"--template", vimo::testing::sourcePath("tests/dbusmock/status_notifier_watcher.py")}});
  // Replaces the mock's own registration method with one that sleeps for 0.4 s, which leaves time
  // to destroy the tray while the call is pending.
  g_variant_unref(watcher.call(
      "org.freedesktop.DBus.Mock", "AddMethod",
      g_variant_new("(sssss)", "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem", "s",
                    "", "import time; time.sleep(0.4)")));
  {
    StatusNotifierTray tray;
    tray.setIcon(vimo::testing::sourcePath("assets/logo/logo.png"));
    pump(20);  // the registration call is on its way
    // Proves that the answer is still outstanding; had it arrived already, the rest would test
    // nothing.
    EXPECT_FALSE(tray.registeredWithWatcher());
  }
  pump(200);  // the answer arrives
}

TEST_F(TrayTest, RegistersWithTheWatcherAndAnswersActivateAndTheMenu) {
  DbusMock watcher(
      {"org.kde.StatusNotifierWatcher",
       "/StatusNotifierWatcher",
       {"--template", vimo::testing::sourcePath("tests/dbusmock/status_notifier_watcher.py")}});
  StatusNotifierTray tray;
  int activations = 0;
  std::vector<std::string> chosen;
  tray.setActivateHandler([&] { ++activations; });
  tray.setMenuHandler([&](const std::string& key) { chosen.push_back(key); });
  tray.setIcon(vimo::testing::sourcePath("assets/logo/logo.png"));
  tray.setToolTip("Vimo-vimo");
  // Each entry is a key, a label and a flag. The second has the flag set and no label, so it is
  // missing from the labels collected further down.
  tray.setMenu({{"target-0", "client_site / a_b", false},
                {"", "", true},
                {"show", "Show", false},
                {"quit", "Quit", false}});
  // Ends as soon as the tray is registered; the limit of 200 rounds turns a missing registration
  // into a failure at the assertion instead of a hang.
  for (int i = 0; i < 200 && !tray.registeredWithWatcher(); ++i) pump(1);
  ASSERT_TRUE(tray.registeredWithWatcher());
  EXPECT_TRUE(tray.hasHost());

  GVariant* reply = callTray(tray, StatusNotifierTray::kItemPath, "org.kde.StatusNotifierItem",
                             "Activate", g_variant_new("(ii)", 0, 0));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  // No further pumping is needed: the handler ran while callTray was turning the loop for the
  // reply.
  EXPECT_EQ(activations, 1);

  // The picture is decoded when the host first asks for it, at tray size.
  GVariant* pixmap =
      callTray(tray, StatusNotifierTray::kItemPath, "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"));
  ASSERT_NE(pixmap, nullptr);
  GVariant* pixmaps = nullptr;
  g_variant_get(pixmap, "(v)", &pixmaps);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  gint32 width = 0;
  gint32 height = 0;
  GVariant* argb = nullptr;
  // The array is taken out as a variant of its own instead of being unpacked. It holds four bytes
  // for each pixel, so 64 by 64 makes 16384.
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &argb);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  EXPECT_EQ(g_variant_n_children(argb), 64u * 64u * 4u);
  g_variant_unref(argb);
  g_variant_unref(pixmaps);
  g_variant_unref(pixmap);

  // Find the "Quit" entry in the exported menu and click it as a tray host would.
  GVariant* layout =
      callTray(tray, StatusNotifierTray::kMenuPath, "com.canonical.dbusmenu", "GetLayout",
               g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_NE(layout, nullptr);
  // The reply holds a revision number and then the root entry, and an entry is made of its id, its
  // properties and its children. Hence index 1 here and index 2 for the children.
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  // Marks "Quit" as not found; the assertion after the loop stops the test before this value could
  // be sent as an id.
  gint32 quitId = -1;
  std::vector<std::string> labels;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Children are boxed in variants, so each is unwrapped once before its fields can be read.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    GVariant* grandchildren = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &properties, &grandchildren);
    const gchar* label = nullptr;
    // The label is borrowed from properties, so it is copied into labels before properties is
    // released. Entries without a label are passed over.
    if (g_variant_lookup(properties, "label", "&s", &label)) {
      labels.emplace_back(label);
      if (g_strcmp0(label, "Quit") == 0) quitId = id;
    }
    g_variant_unref(properties);
    g_variant_unref(grandchildren);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  // An underscore is doubled so the host shows it rather than taking it as
  // an access key.
  EXPECT_EQ(labels, (std::vector<std::string>{"client__site / a__b", "Show", "Quit"}));
  ASSERT_NE(quitId, -1);
  reply = callTray(tray, StatusNotifierTray::kMenuPath, "com.canonical.dbusmenu", "Event",
                   g_variant_new("(isvu)", quitId, "clicked", g_variant_new_int32(0), 0u));
  // The reply is not asserted: what counts is that the choice reaches the handler, which gets the
  // entry's key "quit" and not its label.
  if (reply != nullptr) g_variant_unref(reply);
  pump();
  EXPECT_EQ(chosen, std::vector<std::string>{"quit"});
}

TEST_F(TrayTest, WithoutAWatcherThereIsNoHostAndItRegistersWhenOneAppears) {
  StatusNotifierTray tray;
  tray.setIcon(vimo::testing::sourcePath("assets/logo/logo.png"));
  pump();
  EXPECT_FALSE(tray.hasHost()) << "nothing embeds the fallback icon in a bare X server";
  EXPECT_FALSE(tray.usesFallbackIcon()) << "no old-style tray runs to show it";
  // A missing file and, below, a file that is no picture are both refused with an exception. The
  // registration at the end of the test shows that the tray still works with its earlier icon
  // after both.
  EXPECT_THROW(tray.setIcon("/nowhere/logo.png"), std::runtime_error);
  {
    const std::string notAPicture = g_get_tmp_dir() + std::string("/vimo-not-a-picture.png");
    ASSERT_TRUE(g_file_set_contents(notAPicture.c_str(), "just text", -1, nullptr));
    EXPECT_THROW(tray.setIcon(notAPicture), std::runtime_error);
    g_unlink(notAPicture.c_str());
  }

  // Started long after the icon was set, so the tray has to notice the new watcher by itself;
  // nothing in the test calls it again.
  DbusMock watcher(
      {"org.kde.StatusNotifierWatcher",
       "/StatusNotifierWatcher",
       {"--template", vimo::testing::sourcePath("tests/dbusmock/status_notifier_watcher.py")}});
  for (int i = 0; i < 200 && !tray.registeredWithWatcher(); ++i) pump(1);
  EXPECT_TRUE(tray.registeredWithWatcher());
  EXPECT_TRUE(tray.hasHost());
}

TEST_F(TrayTest, TheStandInIconAppearsWithAnOldStyleTrayAndGoesWhileAWatcherRuns) {
  StatusNotifierTray tray;
  tray.setIcon(vimo::testing::sourcePath("assets/logo/logo.png"));
  pump();
  ASSERT_FALSE(tray.usesFallbackIcon());

  {
    // The block ends the old-style tray and the watcher together, in reverse order of their
    // creation, so the watcher goes first.
    FakeXEmbedTray oldStyleTray;
    for (int i = 0; i < 200 && !tray.usesFallbackIcon(); ++i) pump(1);
    EXPECT_TRUE(tray.usesFallbackIcon()) << "made when the tray announced itself";

    DbusMock watcher(
        {"org.kde.StatusNotifierWatcher",
         "/StatusNotifierWatcher",
         {"--template", vimo::testing::sourcePath("tests/dbusmock/status_notifier_watcher.py")}});
    for (int i = 0; i < 200 && !tray.registeredWithWatcher(); ++i) pump(1);
    EXPECT_TRUE(tray.registeredWithWatcher());
    EXPECT_FALSE(tray.usesFallbackIcon()) << "never both at once";
  }
  for (int i = 0; i < 200 && tray.registeredWithWatcher(); ++i) pump(1);
  EXPECT_FALSE(tray.usesFallbackIcon()) << "the old-style tray is gone too";
}

}  // namespace
