/*
 * Pins down remote control of the application from three sides: how arguments become a request,
 * how a status becomes text or JSON, and how requests and status pass through DbusRemoteControl.
 * The first two are plain comparisons of input with output. The request queue is tested without a
 * bus, through submit and setHandler alone. The bus fixture exports the same class on the session
 * bus and acts as its own client on the same connection and thread, so calls and signals get
 * through while a test runs the main loop. Its tests are skipped where there is no session bus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/async/run_until_complete.h"
#include "host/remote/command_line.h"
#include "host/remote/dbus_remote_control.h"
#include "host/remote/status_report.h"

namespace {

using Kind = ParsedCommandLine::Kind;
using vimo::protocol::RemoteCommand;
using vimo::protocol::RemoteRequest;
using vimo::protocol::RemoteStatus;
using vimo::protocol::SinceWhen;

// Fills the request by position, so the order here has to follow the order of RemoteRequest's
// fields. An empty project or task means none was given.
RemoteRequest want(RemoteCommand command, std::string project = "", std::string task = "") {
  return {command, std::move(project), std::move(task), {}, {}, {}};
}

// An empty optional says the option was not given, while an empty string says it was given as "".
// For the folder the two differ: "" is a valid request that turns sync off.
RemoteRequest wantSync(std::optional<std::string> folder, std::optional<std::string> name) {
  return {RemoteCommand::configureSync, "", "", std::move(folder), std::move(name), {}};
}

// What seconds counts depends on the kind: for ago it is a length of time back from now, so 1h30m
// is 5400; for clockTime it is the time of day counted from midnight, so 09:40 is 9 * 3600 + 40 *
// 60 = 34800.
RemoteRequest since(RemoteCommand command, SinceWhen::Kind kind, std::int64_t seconds,
                    std::string project = {}) {
  RemoteRequest request = want(command, std::move(project));
  request.since = SinceWhen{kind, seconds};
  return request;
}

// A note of nullopt leaves the note out of the request, whereas "" is a request to clear it. Tags
// and untags keep the order in which they were typed.
RemoteRequest words(RemoteCommand command, std::optional<std::string> note,
                    std::vector<std::string> tags, std::vector<std::string> untags,
                    std::string project = {}) {
  RemoteRequest request = want(command, std::move(project));
  request.note = std::move(note);
  request.tags = std::move(tags);
  request.untags = std::move(untags);
  return request;
}

TEST(CommandLineTest, ReadsEachCommandAndRefusesWhatDoesNotGoTogether) {
  constexpr auto ago = SinceWhen::Kind::ago;
  constexpr auto at = SinceWhen::Kind::clockTime;
  // One message covers a value that is missing, zero, without a unit or past the end of the day,
  // so the four cases below share it.
  const std::string kSinceNeeds = "--since needs a time ago (20m, 1h30m) or of today (09:40)";
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    // The defaults are compared too, not skipped: a row that leaves out the request demands an
    // untouched RemoteRequest, so a usage error may not hand back a half-filled one, and a row
    // without an error demands an empty message.
    RemoteRequest request = RemoteRequest{};
    std::string error = {};
  };
  // A value may follow its option as the next argument or after an equals sign, and the next
  // argument is taken as the value even when it starts with dashes, as "--odd name" does. Help
  // wins over a command beside it. Without --start, --since turns into moveStart and the note and
  // tag options into setWords, both meant for the running session. The bytes \xe9 and \xff do not
  // form UTF-8 where they stand, so those rows check that such text is refused before it can
  // become part of a request.
  const Case cases[] = {
      {{}, Kind::launch},
      {{"--help"}, Kind::help},
      {{"--stop", "-h"}, Kind::help},
      {{"--version"}, Kind::version},
      {{"--gapplication-service"}, Kind::service},
      {{"--status"}, Kind::status},
      {{"--json", "--status"}, Kind::status},
      {{"--stop"}, Kind::request, want(RemoteCommand::stop)},
      {{"--toggle"}, Kind::request, want(RemoteCommand::toggle)},
      {{"--show"}, Kind::request, want(RemoteCommand::show)},
      {{"--quit"}, Kind::request, want(RemoteCommand::quit)},
      {{"--start"}, Kind::request, want(RemoteCommand::start)},
      {{"--start", "--project", "Writing"}, Kind::request, want(RemoteCommand::start, "Writing")},
      {{"--start", "--project=Two words", "--task", "--odd name"},
       Kind::request,
       want(RemoteCommand::start, "Two words", "--odd name")},
      {{"--away", "keep"}, Kind::request, want(RemoteCommand::awayKeep)},
      {{"--away=leave"}, Kind::request, want(RemoteCommand::awayLeave)},
      {{"--away"}, Kind::usageError, {}, "--away needs keep or leave"},
      {{"--away", "maybe"}, Kind::usageError, {}, "--away needs keep or leave"},
      {{"--stop", "--away", "keep"}, Kind::usageError, {}, "give one command at a time"},
      {{"--start", "--stop"}, Kind::usageError, {}, "give one command at a time"},
      {{"--status", "--toggle"}, Kind::usageError, {}, "give one command at a time"},
      {{"--json"}, Kind::usageError, {}, "--json goes with --status"},
      {{"--stop", "--project", "Writing"},
       Kind::usageError,
       {},
       "--project and --task go with --start"},
      {{"--start", "--task", "Chapter"}, Kind::usageError, {}, "--task needs --project"},
      {{"--start", "--project"}, Kind::usageError, {}, "--project needs a name"},
      {{"--start", "--project="}, Kind::usageError, {}, "--project needs a name"},
      {{"--start", "--project", "Caf\xe9"},
       Kind::usageError,
       {},
       "--project needs a name in UTF-8 text"},
      {{"--start", "--project", "Café", "--task=\xff"},
       Kind::usageError,
       {},
       "--task needs a name in UTF-8 text"},
      {{"--frobnicate"}, Kind::usageError, {}, "unknown argument \"--frobnicate\""},
      {{"somefile"}, Kind::usageError, {}, "unknown argument \"somefile\""},
      {{"--sync-folder", "/home/me/Sync"}, Kind::request, wantSync("/home/me/Sync", {})},
      {{"--sync-folder", ""}, Kind::request, wantSync("", {})},  // off
      {{"--sync-folder=/s", "--device-name", "Laptop ☕"},
       Kind::request,
       wantSync("/s", "Laptop ☕")},
      {{"--device-name=desk"}, Kind::request, wantSync({}, "desk")},
      {{"--sync-folder"},
       Kind::usageError,
       {},
       "--sync-folder needs a folder (\"\" turns sync off)"},
      {{"--device-name", ""}, Kind::usageError, {}, "--device-name needs a name"},
      {{"--sync-folder", "/s", "--start"},
       Kind::usageError,
       {},
       "--sync-folder and --device-name go alone"},
      {{"--status", "--device-name", "x"},
       Kind::usageError,
       {},
       "--sync-folder and --device-name go alone"},
      {{"--start", "--since", "20m"}, Kind::request, since(RemoteCommand::start, ago, 1200)},
      {{"--start", "--project", "Writing", "--since=1h30m"},
       Kind::request,
       since(RemoteCommand::start, ago, 5400, "Writing")},
      {{"--since", "2h"}, Kind::request, since(RemoteCommand::moveStart, ago, 7200)},
      {{"--since", "09:40"}, Kind::request, since(RemoteCommand::moveStart, at, 34800)},
      {{"--since", "9:05", "--start"}, Kind::request, since(RemoteCommand::start, at, 32700)},
      {{"--since", "24:00"}, Kind::usageError, {}, kSinceNeeds},
      {{"--since", "0m"}, Kind::usageError, {}, kSinceNeeds},
      {{"--since", "20"}, Kind::usageError, {}, kSinceNeeds},
      {{"--since"}, Kind::usageError, {}, kSinceNeeds},
      {{"--note", "Call with the designer", "--tag", "client", "--untag=call"},
       Kind::request,
       words(RemoteCommand::setWords, "Call with the designer", {"client"}, {"call"})},
      {{"--note", ""}, Kind::request, words(RemoteCommand::setWords, "", {}, {})},
      {{"--start", "--project", "Writing", "--tag", "a", "--tag", "b"},
       Kind::request,
       words(RemoteCommand::start, std::nullopt, {"a", "b"}, {}, "Writing")},
      {{"--note"}, Kind::usageError, {}, "--note needs a text (\"\" clears it)"},
      {{"--note", "caf\xe9"}, Kind::usageError, {}, "--note needs UTF-8 text"},
      {{"--tag", ""}, Kind::usageError, {}, "--tag needs a name"},
      {{"--stop", "--tag", "x"},
       Kind::usageError,
       {},
       "--note, --tag and --untag go with --start, or alone for the running session"},
      {{"--stop", "--since", "20m"},
       Kind::usageError,
       {},
       "--since goes with --start, or alone for the running session"},
      // A report's options are the application library's to read, wherever --report is.
      {{"--from", "2026-12-01", "--report", "--format", "pdf"}, Kind::report, {}, ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.arguments);
    std::string shown;
    // Brackets around each argument keep empty ones and those with spaces apart in a failure
    // message: --note with an empty text shows as [--note][].
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(parsed.kind, c.kind) << shown;
    EXPECT_EQ(parsed.request, c.request) << shown;
    EXPECT_EQ(parsed.error, c.error) << shown;
  }
  // The table does not compare the json flag, so it is checked here, with --json after --status
  // where the table has it before.
  EXPECT_TRUE(parseCommandLine({"--status", "--json"}).json);
  EXPECT_FALSE(parseCommandLine({"--status"}).json);
}

TEST(StatusReportTest, PrintsOneLineOrOneJsonObject) {
  // A default RemoteStatus already reads as stopped. The time worked today is set to show that it
  // reaches the JSON but not the line, and that empty texts and a last-received time of 0 come out
  // as null.
  RemoteStatus stopped;
  stopped.todaySeconds = 7200;
  EXPECT_EQ(statusLine(stopped), "stopped");
  EXPECT_EQ(
      statusJson(stopped),
      R"({"status":"stopped","active_seconds":0,"idle_seconds":0,"today_seconds":7200,"project":null,"task":null,)"
      R"("note":null,"tags":[],"text":"stopped","class":"stopped","devices":[],"last_received":null})");

  const RemoteStatus running{"running", 3723, 12, 9000, "Écriture \"draft\"", "Ch\\1\n", {}, 0};
  EXPECT_EQ(statusLine(running), "running 01:02:03 · Écriture \"draft\" / Ch\\1\n");
  EXPECT_EQ(statusJson(running),
            R"({"status":"running","active_seconds":3723,"idle_seconds":12,"today_seconds":9000,)"
            R"("project":"Écriture \"draft\"","task":"Ch\\1\u000a","note":null,"tags":[],)"
            R"("text":"running 01:02:03 · Écriture \"draft\" / Ch\\1\u000a","class":"running",)"
            R"("devices":[],"last_received":null})");
  // Has the same keys as a real status, so a reader of the JSON needs no special case when the
  // application is not there. The class is written with a hyphen where the status has a space.
  EXPECT_EQ(
      notRunningJson(),
      R"({"status":"not running","active_seconds":0,"idle_seconds":0,"today_seconds":0,)"
      R"("project":null,"task":null,"note":null,"tags":[],"text":"not running","class":"not-running","devices":[],)"
      R"("last_received":null})");

  // The devices by the names they give themselves, which are theirs to choose.
  const RemoteStatus synced{"stopped", 0, 0, 0, "", "", {"laptop", "\"desk\""}, 1798876800};
  // The last-received time goes in as seconds since 1970 and comes out as a UTC time, and a quote
  // in a device name must not end the JSON string early.
  EXPECT_EQ(
      statusJson(synced),
      R"({"status":"stopped","active_seconds":0,"idle_seconds":0,"today_seconds":0,)"
      R"("project":null,"task":null,"note":null,"tags":[],"text":"stopped","class":"stopped",)"
      R"("devices":["laptop","\"desk\""],"last_received":"2027-01-02T08:00:00Z"})");

  // With no task the slash goes as well, and the 300 idle seconds stay out of the line. Hours are
  // padded to two digits even at zero.
  EXPECT_EQ(statusLine(RemoteStatus{"paused", 59, 300, 59, "Writing", "", {}, 0}),
            "paused 00:00:59 · Writing");
  // What it is for, as typed, after its target.
  const RemoteStatus noted{"running", 60, 0, 60, "Writing", "", {}, 0, "Call \"now\"", {"client"}};
  EXPECT_EQ(statusLine(noted), "running 00:01:00 · Writing · Call \"now\" #client");
  // Looks for the one fragment that differs from the cases above, so the rest of the object is not
  // spelled out again. On failure the whole JSON is printed.
  EXPECT_NE(statusJson(noted).find(R"("note":"Call \"now\"","tags":["client"],)"),
            std::string::npos)
      << statusJson(noted);
  // Hours are not folded into days and may outgrow two digits: 360000 seconds print as 100:00:00.
  EXPECT_EQ(statusLine(RemoteStatus{"running", std::int64_t{100} * 3600, 0, 0, "", "", {}, 0}),
            "running 100:00:00");
}

TEST(DbusRemoteControlTest, RequestsWaitForTheApplicationAndNoneIsLeftUnanswered) {
  // Declared outside the block below because the last answer is written while the remote control
  // is being destroyed, and is read after that.
  std::vector<std::string> answers;
  // Makes a reply callback that records who was answered and how. A reply without an error counts
  // as success and is written as "ok", so the order of the entries is the order of the answers.
  auto answer = [&answers](const std::string& who) {
    return [&answers, who](std::optional<std::string> error) {
      answers.push_back(who + ":" + error.value_or("ok"));
    };
  };
  std::vector<RemoteCommand> served;
  {
    // The inner block sets the moment of destruction: whatever still waits at its closing brace
    // has to be answered there.
    DbusRemoteControl remote;
    remote.submit(want(RemoteCommand::start, "Writing"), answer("first"));
    remote.submit(want(RemoteCommand::stop), answer("second"));
    EXPECT_TRUE(answers.empty()) << "nothing is answered before the application can act";
    // Setting a handler serves the waiting requests at once, oldest first, and within the call
    // itself: the check of served follows with no main loop run in between.
    remote.setHandler([&](const RemoteRequest& request, DbusRemoteControl::Reply reply) {
      served.push_back(request.command);
      reply(std::nullopt);
    });
    EXPECT_EQ(served, (std::vector<RemoteCommand>{RemoteCommand::start, RemoteCommand::stop}));
    // Taking the handler away brings back the waiting state, so the toggle is held like the first
    // two requests were, and not passed to the old handler.
    remote.setHandler(nullptr);  // the application went
    remote.submit(want(RemoteCommand::toggle), answer("third"));
  }
  // The third answer comes from the destructor and carries an error, so a caller whose request was
  // never carried out is told so rather than left waiting.
  EXPECT_EQ(answers, (std::vector<std::string>{"first:ok", "second:ok",
                                               "third:Vimo-vimo ended before it could do that."}));
}

// The status interface on the test's private session bus, read and watched
// as a status bar does.
class DbusRemoteControlBusTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion leaves SetUp at that point, yet TearDown still runs, which is why
  // it checks the bus first.
  void SetUp() override {
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) GTEST_SKIP() << "needs a session bus";
    ASSERT_TRUE(remote.exportOn(bus, kPath, nullptr));
    // The subscription names no sender but is limited to this object's path. GDBus delivers the
    // signals through the main loop, so signals stays empty until a test pumps. The callback gets
    // a bare pointer to that vector, which therefore has to live until the subscription is
    // removed.
    subscription = g_dbus_connection_signal_subscribe(
        bus, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", kPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
            GVariant* parameters, gpointer data) {
          // PropertiesChanged carries the interface name, the changed properties and the
          // invalidated names. The second is the dictionary wanted here. It is printed without
          // type annotations, so the tests can compare it as plain text.
          GVariant* changed = g_variant_get_child_value(parameters, 1);
          gchar* text = g_variant_print(changed, FALSE);
          static_cast<std::vector<std::string>*>(data)->emplace_back(text);
          g_free(text);
          g_variant_unref(changed);
        },
        &signals, nullptr);
  }
  void TearDown() override {
    if (bus == nullptr) return;
    // Signals are cut off and the object is withdrawn while the connection is still held; the
    // reference goes last.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    remote.unexport();
    g_object_unref(bus);
  }

  void pump() { vimo::async::pumpMainLoop(20, 2'000); }

  // Read over the bus, answered by this thread's loop.
  std::string get(const char* property) {
    // Stays as the result if the loop below gives up before a reply comes, so a silent service is
    // told apart from one that answers with an error.
    std::string result = "(no answer)";
    bool done = false;
    struct Out {
      std::string* result;
      bool* done;
    } out{&result, &done};
    // The call has to be asynchronous: the object answering it lives on this same thread, so a
    // blocking call would wait for a reply that nobody is free to send. It is addressed to the
    // connection's own unique name.
    g_dbus_connection_call(
        bus, g_dbus_connection_get_unique_name(bus), kPath, "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", vimo::protocol::kStatusInterface, property),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        +[](GObject* source, GAsyncResult* res, gpointer data) {
          auto* o = static_cast<Out*>(data);
          GError* error = nullptr;
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &error);
          if (reply != nullptr) {
            // Properties.Get wraps its result twice: the reply is a tuple holding a variant, and
            // the value sits inside that variant. Each step returns a new reference that has to be
            // released.
            GVariant* value = g_variant_get_child_value(reply, 0);
            GVariant* inner = g_variant_get_variant(value);
            gchar* text = g_variant_print(inner, FALSE);
            *o->result = text;
            g_free(text);
            g_variant_unref(inner);
            g_variant_unref(value);
            g_variant_unref(reply);
          } else {
            *o->result = std::string("error: ") + error->message;
            g_error_free(error);
          }
          *o->done = true;
        },
        &out);
    // Each round may sleep until something happens. The call's 5000 ms timeout counts as such an
    // event, so an unanswered call still ends the wait, with an error.
    for (int i = 0; i < 5000 && !done; ++i) g_main_context_iteration(nullptr, TRUE);
    return result;
  }

  static constexpr const char* kPath = "/app/vimovimo/VimoVimo";
  GDBusConnection* bus = nullptr;
  DbusRemoteControl remote;
  guint subscription = 0;
  std::vector<std::string> signals;
};

TEST_F(DbusRemoteControlBusTest, ServesTheStatusOnDemandAndSignalsOnlyWhatChanged) {
  // Without a status source there is nothing to report, so a read fails with a message instead of
  // returning made-up defaults.
  EXPECT_EQ(get("Status"),
            "error: GDBus.Error:org.freedesktop.DBus.Error.Failed: Vimo-vimo is still starting");
  RemoteStatus now{"running", 61, 2, 3661, "Writing", "", {"laptop"}, 1798876800};
  // The source is asked again at each read and refers to now itself, so changing now further down
  // changes what the bus returns without setting a new source.
  remote.setStatusSource([&now] { return now; });
  EXPECT_EQ(get("SyncDevices"), "['laptop']");
  EXPECT_EQ(get("LastReceived"), "1798876800");
  EXPECT_EQ(get("Status"), "'running'");
  EXPECT_EQ(get("ActiveSeconds"), "61");
  EXPECT_EQ(get("IdleSeconds"), "2");
  EXPECT_EQ(get("TodaySeconds"), "3661");
  EXPECT_EQ(get("Project"), "'Writing'");
  EXPECT_EQ(get("Task"), "''");

  // Nothing has been announced yet, so the first call sends both the state and the project. The
  // signal leaves out the seconds, which a client has to read when it wants them.
  remote.statusChanged();
  pump();
  EXPECT_EQ(signals, (std::vector<std::string>{"{'Status': <'running'>, 'Project': <'Writing'>}"}));
  // Only the counters move here. The signal count has to stay at one, while a read already returns
  // the new 600.
  now.activeSeconds = 600;
  now.todaySeconds = 4200;
  remote.statusChanged();
  pump();
  EXPECT_EQ(signals.size(), 1u) << "seconds passing are no change to tell";
  EXPECT_EQ(get("ActiveSeconds"), "600");
  // Back to the defaults, both the state and the project differ from what was last announced, and
  // the cleared project is sent as an empty string.
  now = RemoteStatus{};
  remote.statusChanged();
  pump();
  // Stops the test here if the signal did not come, since the next line would otherwise compare
  // the old one.
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals.back(), "{'Status': <'stopped'>, 'Project': <''>}");
}

}  // namespace
