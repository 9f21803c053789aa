/*
 * Checks desktop notifications against a mock notification daemon on the test bus, and the sound
 * player against GStreamer pipelines that end in a fake sink. Messages go out through
 * FreedesktopLocalNotification, and the tests read back the calls the daemon recorded or make it
 * emit signals, then run the main loop so that these arrive. The notification id ties the steps
 * together: it is remembered from one call to the next and kept in a file, so that a later message
 * replaces the one still showing.
 */
#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/break_reminder/data/freedesktop_local_notification.h"
#include "app/features/break_reminder/data/sound_player.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_paths.h"

namespace vimo {
namespace {

using async::runUntilComplete;

class NotificationTest : public ::testing::Test {
 protected:
  // The Notify calls the daemon received, as their argument tuples.
  std::vector<GVariant*> notifyCalls() {
    // The mock records the calls it gets, other methods included, as tuples of time, method name
    // and an array of boxed arguments.
    GVariant* reply = daemon.call("org.freedesktop.DBus.Mock", "GetCalls", nullptr);
    GVariant* calls = g_variant_get_child_value(reply, 0);
    std::vector<GVariant*> found;
    for (gsize i = 0; i < g_variant_n_children(calls); ++i) {
      guint64 when = 0;
      const gchar* method = nullptr;
      GVariant* args = nullptr;
      // The & borrows the name from the reply, so it may be used just while calls is alive; the @
      // gives args a reference of its own, which is either passed on or dropped here.
      g_variant_get_child(calls, i, "(t&s@av)", &when, &method, &args);
      if (g_strcmp0(method, "Notify") == 0) {
        found.push_back(args);
      } else {
        g_variant_unref(args);
      }
    }
    g_variant_unref(calls);
    g_variant_unref(reply);
    // The caller owns a reference to each entry and has to unref it.
    return found;
  }

  static std::string printed(GVariant* value) {
    // FALSE leaves out the type of the outer value, but values inside variants keep theirs, which
    // is why the expected text has <uint32 0> next to a plain <-1>.
    gchar* text = g_variant_print(value, FALSE);
    std::string out = text;
    g_free(text);
    return out;
  }

  guint32 replacesIdOf(GVariant* args) {
    // Argument 1 of Notify is the id to replace, 0 for a new notification. It sits in a variant
    // inside the array, so it takes two steps to unpack.
    GVariant* boxed = g_variant_get_child_value(args, 1);
    GVariant* inner = g_variant_get_variant(boxed);
    const guint32 id = g_variant_get_uint32(inner);
    g_variant_unref(inner);
    g_variant_unref(boxed);
    return id;
  }

  // Signals are delivered by the main loop, so their effects can be checked only after it has run.
  void pump() { async::pumpMainLoop(50); }

  testing::TempHome home;
  std::filesystem::path idFile = home.root() / "runtime" / "vimo-vimo" / "notification-id";
  testing::DbusMock daemon{{"org.freedesktop.Notifications",
                            "/org/freedesktop/Notifications",
                            {"--template", "notification_daemon"}}};
};

TEST_F(NotificationTest, SendsTheExactNotifyCallAndReusesOneSlot) {
  FreedesktopLocalNotification notifications("Vimo-vimo", idFile);
  runUntilComplete(notifications.showNotification("Look away", "20 seconds, 6 m away"));
  runUntilComplete(notifications.showNotification("Back to work", "Focus"));

  auto calls = notifyCalls();
  ASSERT_EQ(calls.size(), 2u);
  // The first call has no id to replace. Its single action, default, is the click on the
  // notification itself, and -1 leaves the time on screen to the server.
  EXPECT_EQ(printed(calls[0]),
            "[<'Vimo-vimo'>, <uint32 0>, <'app.vimovimo.VimoVimo'>, <'Look away'>, "
            "<'20 seconds, 6 m away'>, <['default', 'Open']>, "
            "<{'category': <'device'>, 'desktop-entry': <'app.vimovimo.VimoVimo'>}>, <-1>]");
  EXPECT_EQ(replacesIdOf(calls[1]), 1u) << "the second replaces the first while it shows";
  for (auto* c : calls) g_variant_unref(c);

  // The user dismisses it: the next one is new.
  daemon.emitSignal("org.freedesktop.Notifications", "NotificationClosed", "uu",
                    testing::variantArgs({g_variant_new_uint32(1), g_variant_new_uint32(2)}));
  pump();
  // The close signal must clear the remembered id, or the next message would ask to replace one
  // that is gone.
  EXPECT_EQ(notifications.rememberedId(), 0u);
  runUntilComplete(notifications.showNotification("Again", ""));
  calls = notifyCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(replacesIdOf(calls[2]), 0u);
  for (auto* c : calls) g_variant_unref(c);
}

TEST_F(NotificationTest, AQuestionTakesOneAnswerFromTheServerOnly) {
  FreedesktopLocalNotification notifications("Vimo-vimo", idFile);
  std::vector<std::string> answers;
  // The task ends once the question is sent, not when it is answered; the answer comes later
  // through the callback.
  runUntilComplete(notifications.showQuestion(
      "Welcome back", "", {{"keep", "Count as work"}, {"leave", "Leave out"}},
      [&answers](const std::string& choice) { answers.push_back(choice); }));
  auto calls = notifyCalls();
  ASSERT_EQ(calls.size(), 1u);
  // Ids and labels alternate in one flat list. The match includes both brackets, so a question
  // carries no default action beside its own choices.
  EXPECT_NE(printed(calls[0]).find("<['keep', 'Count as work', 'leave', 'Leave out']>"),
            std::string::npos)
      << printed(calls[0]);
  for (auto* c : calls) g_variant_unref(c);
  const guint32 id = notifications.rememberedId();

  // Anyone on the bus may send a signal of that name; only the server's count.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  // Path, interface, signal name and id are all right here; the sender is the one thing that
  // differs.
  g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", id, "keep"), nullptr);
  // Emitting only queues the message, so it is flushed before the main loop runs, or the check
  // below might pass too early.
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  pump();
  EXPECT_TRUE(answers.empty()) << "a signal from another sender";
  g_object_unref(bus);

  // Emitted by the mock itself, so these signals come from the owner of the notification name and
  // count.
  auto invoke = [&](guint32 which, const char* action) {
    daemon.emitSignal(
        "org.freedesktop.Notifications", "ActionInvoked", "us",
        testing::variantArgs({g_variant_new_uint32(which), g_variant_new_string(action)}));
    pump();
  };
  invoke(id + 1, "keep");
  EXPECT_TRUE(answers.empty()) << "another notification's button";
  // The first answer uses up the question, so the second press on the same id is ignored.
  invoke(id, "leave");
  invoke(id, "keep");
  EXPECT_EQ(answers, std::vector<std::string>{"leave"}) << "answered once";

  // A plain notification in the slot ends a question still unanswered.
  runUntilComplete(notifications.showQuestion(
      "Again", "", {{"keep", "Count as work"}},
      [&answers](const std::string& choice) { answers.push_back(choice); }));
  runUntilComplete(notifications.showNotification("Look away", ""));
  // The id is that of the plain notification now in the slot. The old callback must not run for
  // it, so the single answer from before stays the only one.
  invoke(notifications.rememberedId(), "keep");
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(NotificationTest, TheSlotSurvivesARestartWithinTheSession) {
  {
    // The object goes away with this scope, so the second one can learn id 1 only from the file.
    FreedesktopLocalNotification first("Vimo-vimo", idFile);
    runUntilComplete(first.showNotification("Goal", "reached"));
  }
  FreedesktopLocalNotification second("Vimo-vimo", idFile);
  runUntilComplete(second.showNotification("Weekly", "summary"));
  auto calls = notifyCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(replacesIdOf(calls[1]), 1u);
  for (auto* c : calls) g_variant_unref(c);
}

// GNOME says it in its settings (the test bus runs GSettings in memory), KDE's
// server in a property; a server without the property is never quiet.
TEST_F(NotificationTest, DoNotDisturbIsGnomesBannersOffOrTheServersInhibitedProperty) {
  FreedesktopLocalNotification notifications("Vimo-vimo", idFile);
  EXPECT_FALSE(runUntilComplete(notifications.doNotDisturb())) << "no such property";
  auto setInhibited = [this](const char* method, bool on) {
    // AddProperty belongs to the mock's own interface and Set to the standard one for properties,
    // so the first letter picks the interface. Both take the same arguments: interface, property
    // name and value. The property has to be added before it can be set.
    g_variant_unref(daemon.call(
        method[0] == 'A' ? "org.freedesktop.DBus.Mock" : "org.freedesktop.DBus.Properties", method,
        g_variant_new("(ssv)", "org.freedesktop.Notifications", "Inhibited",
                      g_variant_new_boolean(on))));
  };
  setInhibited("AddProperty", true);
  EXPECT_TRUE(runUntilComplete(notifications.doNotDisturb()));
  setInhibited("Set", false);
  EXPECT_FALSE(runUntilComplete(notifications.doNotDisturb()));

  GSettings* gnome = g_settings_new("org.gnome.desktop.notifications");
  g_settings_set_boolean(gnome, "show-banners", FALSE);
  EXPECT_TRUE(runUntilComplete(notifications.doNotDisturb())) << "GNOME's banners off";
  // Back to the default, with banners on, and the server's property is still false, so neither
  // source asks for quiet.
  g_settings_reset(gnome, "show-banners");
  EXPECT_FALSE(runUntilComplete(notifications.doNotDisturb()));
  g_object_unref(gnome);
}

TEST(NotificationFailureTest, NoServiceFailsTheTaskWithoutThrowingAtTheCall) {
  testing::TempHome home;
  FreedesktopLocalNotification notifications("Vimo-vimo", {});
  // The call itself must return normally; the error is held in the task and thrown when that is
  // run.
  auto task = notifications.showNotification("t", "b");  // nobody owns the name
  EXPECT_THROW(runUntilComplete(task), std::runtime_error);
  EXPECT_FALSE(runUntilComplete(notifications.doNotDisturb())) << "nobody to be quiet";
}

TEST(SoundPlayerTest, PlaysToTheEndAndReleasesThePipeline) {
  // The fake sink needs no audio device, and sync=false lets it take the data without keeping to
  // the clock, so the sound ends quickly.
  SoundPlayer player(vimo::testing::sourcePath("assets"), "fakesink sync=false");
  runUntilComplete(player.playReminder());
  runUntilComplete(player.playReminder());  // not stopped before playing again
  // The second sound starts beside the first, each in its own pipeline, so both are counted.
  EXPECT_EQ(player.playing(), 2u);
  // The end of a stream is handled on the main loop, so the count drops only while it runs; the
  // limit bounds the number of rounds.
  for (int i = 0; i < 5000 && player.playing() > 0; ++i) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(player.playing(), 0u) << "each pipeline goes at its end of stream";
}

TEST(SoundPlayerTest, AMissingAssetOrADisposedPlayerPlaysNothingAndDoesNotFail) {
  testing::TempHome home;
  // The temporary home holds no sound file, and a reminder without its sound must still complete
  // normally.
  SoundPlayer missing(home.root(), "fakesink sync=false");
  EXPECT_NO_THROW(runUntilComplete(missing.playReminder()));
  EXPECT_EQ(missing.playing(), 0u);

  // With sync=true the sink keeps to the clock, so the sound is still playing when dispose() is
  // called and has to be cut off.
  SoundPlayer player(vimo::testing::sourcePath("assets"), "fakesink sync=true");
  runUntilComplete(player.playReminder());
  player.dispose();
  EXPECT_EQ(player.playing(), 0u);
  // Playing after dispose() completes without an error and starts no new pipeline.
  runUntilComplete(player.playReminder());
  EXPECT_EQ(player.playing(), 0u);
}

}  // namespace
}  // namespace vimo
