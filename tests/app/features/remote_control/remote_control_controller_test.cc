/*
 * Sends remote requests through a fake host end and checks both the answer and what the tracking
 * controller then does. An answer of nullopt means the request was accepted; otherwise it is the
 * message for the person who asked, in the current language. Status is checked in two ways: read
 * on demand, and announced when it changes. Names are resolved by the database worker, so a test
 * lets the main loop run before it relies on them.
 */
#include "app/features/remote_control/presentation/remote_control_controller.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_remote_control.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using protocol::RemoteCommand;
using protocol::RemoteRequest;
using std::chrono::seconds;

// Requests from outside reach a real tracking controller over a real SQLite
// file, on fake time; the host's end is a fake.
class RemoteControlControllerTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    // The texts are handed over as a function, so a test can swap `texts` for another language and
    // the next answer uses it. Quitting only raises a counter here.
    controller = std::make_shared<RemoteControlController>(RemoteControlController::Dependencies{
        remote, tracking, projects, tasks, [this]() -> const AppLocalizations& { return *texts; },
        [this] { ++quits; }, nullptr, &time});
  }
  void TearDown() override {
    // The controller goes before the tracker and repositories it works with.
    controller.reset();
    TrackingFixture::TearDown();
  }

  // Takes the answer first and settles afterwards, so the caller sees the effects of the request
  // as well as the reply.
  std::optional<std::string> ask(RemoteCommand command, std::string project = "",
                                 std::string task = "") {
    auto answer = remote->ask({command, std::move(project), std::move(task), {}, {}, {}});
    settle();
    return answer;
  }
  // Like ask(), with a starting time: so many seconds ago, or a clock time in seconds since
  // midnight.
  std::optional<std::string> askSince(RemoteCommand command, protocol::SinceWhen since,
                                      std::string project = "") {
    auto answer = remote->ask({command, std::move(project), "", {}, {}, since});
    settle();
    return answer;
  }
  std::int64_t project(const std::string& name, bool archived = false) {
    const auto id = await(projects->create({std::nullopt, name, std::nullopt, false}));
    // Created active and archived afterwards by direct SQL, without going through the board.
    if (archived) raw()->exec("UPDATE projects SET archived = 1 WHERE id = " + std::to_string(id));
    return id;
  }
  // The names come from the database worker: waits for an announcement that
  // says `status` (a loaded machine answers late).
  const protocol::RemoteStatus& announcement(const std::string& status) {
    // Polls without blocking, 1 ms apart, for about five seconds at least. If the status never
    // comes, the latest announcement is returned all the same and the caller's check on it
    // decides.
    for (int i = 0; i < 5000; ++i) {
      if (!remote->announced.empty() && remote->announced.back().status == status) break;
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(1000);
    }
    // back() on an empty list is undefined, so this turns silence into a test failure.
    if (remote->announced.empty()) throw std::runtime_error("nothing was announced");
    return remote->announced.back();
  }
  std::int64_t task(std::int64_t projectId, const std::string& name) {
    return await(tasks->create({std::nullopt, projectId, name, false}));
  }

  std::shared_ptr<testing::FakeRemoteControl> remote =
      std::make_shared<testing::FakeRemoteControl>();
  // Replaced by the French texts in one test.
  std::unique_ptr<AppLocalizations> texts = builtTranslations().lookup("en");
  std::shared_ptr<RemoteControlController> controller;
  int quits = 0;
};

// Start and stop may be repeated without harm: a second start keeps the running session, and a
// second stop stores nothing more.
TEST_F(RemoteControlControllerTest, StartStopAndToggleGoThroughTheTrackingController) {
  controller->attach();
  EXPECT_EQ(ask(RemoteCommand::start), std::nullopt);
  EXPECT_EQ(tracking->status().get(), TrackingStatus::running);
  pass(seconds(3));
  EXPECT_EQ(ask(RemoteCommand::start), std::nullopt) << "starting while running changes nothing";
  pass(seconds(2));
  const auto status = remote->status();
  EXPECT_EQ(status.status, "running");
  // 3 + 2 seconds: the repeated start in between did not begin again from zero.
  EXPECT_EQ(status.activeSeconds, 5);
  EXPECT_EQ(status.todaySeconds, 5);

  EXPECT_EQ(ask(RemoteCommand::stop), std::nullopt);
  EXPECT_EQ(storedSessions(), 1u);
  EXPECT_EQ(ask(RemoteCommand::stop), std::nullopt) << "stopping while stopped is no error";
  EXPECT_EQ(storedSessions(), 1u);
  EXPECT_EQ(remote->status().status, "stopped");
  // With nothing running, today's total still has the five stored seconds.
  EXPECT_EQ(remote->status().todaySeconds, 5);

  EXPECT_EQ(ask(RemoteCommand::toggle), std::nullopt);
  EXPECT_TRUE(tracking->isRunning());
  pass(seconds(1));
  EXPECT_EQ(ask(RemoteCommand::toggle), std::nullopt);
  EXPECT_FALSE(tracking->isRunning());
  // The one-second run between the two toggles is the second session.
  EXPECT_EQ(storedSessions(), 2u);

  EXPECT_EQ(quits, 0);
  EXPECT_EQ(ask(RemoteCommand::quit), std::nullopt);
  EXPECT_EQ(quits, 1) << "quitting follows the answer";
}

// `--start --since 20m`, `--since 09:30`: a forgotten start corrected from a
// terminal, by the same rules as History's.
TEST_F(RemoteControlControllerTest, StartsFromATimeAndMovesTheRunningStartBack) {
  using Kind = protocol::SinceWhen::Kind;
  controller->attach();
  const auto ten = time.now();  // 10:00
  // There is no running start to move yet, so this is refused.
  EXPECT_EQ(askSince(RemoteCommand::moveStart, {Kind::ago, 600}), texts->nothingTracked());
  EXPECT_EQ(askSince(RemoteCommand::start, {Kind::ago, 20 * 60}), std::nullopt);
  EXPECT_EQ(tracking->openSince(), ten - std::chrono::minutes(20));
  // 34200 seconds after midnight is 09:30, ten minutes before the 09:40 the session now starts at.
  EXPECT_EQ(askSince(RemoteCommand::moveStart, {Kind::clockTime, 9 * 3600 + 30 * 60}),
            std::nullopt);
  EXPECT_EQ(tracking->openSince(), ten - std::chrono::minutes(30));
  // The start moves back only: 11:00 is later than 09:30, and the message names the start it
  // keeps.
  EXPECT_EQ(askSince(RemoteCommand::moveStart, {Kind::clockTime, 11 * 3600}),
            texts->startNotEarlier("09:30"));
  pass(seconds(1));
  // From 09:30 to 10:00:01 is 30 minutes and one second.
  EXPECT_EQ(remote->status().activeSeconds, 30 * 60 + 1);

  // Another project while one runs: its session would end now, so the new
  // one cannot start earlier; nothing changes.
  const auto writing = project("Writing");
  // It is 10:00:01, so a minute ago is 09:59:01, before the running session would end.
  EXPECT_EQ(askSince(RemoteCommand::start, {Kind::ago, 60}, "Writing"),
            texts->startBeforePreviousEnd("10:00:01"));
  EXPECT_EQ(tracking->openSince(), ten - std::chrono::minutes(30));
  EXPECT_EQ(ask(RemoteCommand::stop), std::nullopt);
  // Stopped at 10:00:01, now 10:10:01: five minutes ago is 10:05:01, after the previous end, so
  // the same kind of request is accepted.
  time.advance(std::chrono::minutes(10));
  EXPECT_EQ(askSince(RemoteCommand::start, {Kind::ago, 5 * 60}, "Writing"), std::nullopt);
  EXPECT_TRUE(tracking->isTrackingTarget(writing, std::nullopt));
  EXPECT_EQ(tracking->openSince(), time.now() - std::chrono::minutes(5));
}

// `--start --note … --tag …`, then `--tag`/`--untag`/`--note` on the running
// session: what it is for, in its status and told to the listeners.
TEST_F(RemoteControlControllerTest, TheRunningSessionsNoteAndTagsComeAndGoFromOutside) {
  controller->attach();
  // Built by hand because ask() leaves the note and tags empty.
  RemoteRequest request{RemoteCommand::setWords, "", "", {}, {}, {}};
  request.tags = {"client"};
  EXPECT_EQ(remote->ask(request), texts->nothingTracked());
  settle();
  request.command = RemoteCommand::start;
  request.note = "Call with the designer";
  request.tags = {"client", "call"};
  EXPECT_EQ(remote->ask(request), std::nullopt);
  settle();
  EXPECT_EQ(remote->status().note, "Call with the designer");
  EXPECT_EQ(remote->status().tags, (std::vector<std::string>{"client", "call"}));

  RemoteRequest change{RemoteCommand::setWords, "", "", {}, {}, {}};
  // Tags are matched without regard to case, so "CALL" removes "call". One request may remove and
  // add together: client and call become client and review.
  change.untags = {"CALL"};
  change.tags = {"review"};
  // Counted beforehand, because the start has already been announced.
  const auto announced = remote->announced.size();
  EXPECT_EQ(remote->ask(change), std::nullopt);
  settle();
  EXPECT_EQ(remote->status().tags, (std::vector<std::string>{"client", "review"}));
  EXPECT_GT(remote->announced.size(), announced) << "the listeners hear of it";
  change = RemoteRequest{RemoteCommand::setWords, "", "", {}, {}, {}};
  // One character over the limit of 500.
  change.note = std::string(501, 'x');
  EXPECT_EQ(remote->ask(change), texts->noteTooLong(500));
  settle();
  EXPECT_EQ(remote->status().note, "Call with the designer") << "refused, unchanged";
}

TEST_F(RemoteControlControllerTest, AnswersForTheLastAbsenceAndRefusesWhenThereIsNone) {
  controller->attach();
  const auto none = texts->noAbsenceToAnswer();
  EXPECT_EQ(ask(RemoteCommand::awayKeep), none) << "nothing is open";
  ask(RemoteCommand::start);
  pass(seconds(400));
  EXPECT_EQ(ask(RemoteCommand::awayKeep), none) << "no absence yet";
  // The fake detector reports 300 seconds without input while the clock goes on for 120 more;
  // setting it back to 0 is the person's return, which closes the absence.
  idle->seconds = 300;
  pass(seconds(120));
  idle->seconds = 0;
  pass(seconds(1));
  const auto idleTime = tracking->idle().get();
  ASSERT_GT(idleTime, seconds(400));
  EXPECT_EQ(ask(RemoteCommand::awayLeave), std::nullopt);
  // The absence was already counted as idle, so leaving it out confirms what stands.
  EXPECT_EQ(tracking->idle().get(), idleTime) << "left out changes nothing";
  const auto active = tracking->elapsed().get();
  EXPECT_EQ(ask(RemoteCommand::awayKeep), std::nullopt) << "a later answer overrides";
  EXPECT_EQ(tracking->idle().get(), seconds(0));
  // Keeping the absence moves its whole length from idle to active, and the total stays the same.
  EXPECT_EQ(tracking->elapsed().get(), active + idleTime);
  // Once counted there is no absence left to answer for, so a repeat cannot add it twice.
  EXPECT_EQ(ask(RemoteCommand::awayKeep), none) << "counted once";
}

TEST_F(RemoteControlControllerTest, StartsTheNamedProjectAndTaskAndRefusesNamesItDoesNotHave) {
  const auto writing = project("Writing");
  const auto chapter = task(writing, "Chapter 1");
  const auto other = project("Other");
  // A task under another project, to show that a task is looked up within the named project.
  task(other, "Elsewhere");
  project("Old", /*archived=*/true);
  // Two projects of one name, which the repository allows; the request is refused because neither
  // can be preferred.
  project("Twin");
  project("Twin");
  controller->attach();

  struct Refusal {
    std::string project;
    std::string task;
    std::string message;
  };
  const Refusal refusals[] = {
      {"Nowhere", "", "There is no active project named “Nowhere”."},
      {"writing", "", "There is no active project named “writing”."},  // exact names only
      {"Old", "", "There is no active project named “Old”."},
      {"Writing", "Elsewhere", "The project “Writing” has no active task named “Elsewhere”."},
      {"Twin", "",
       "Several active projects are named “Twin”; start the one you mean from the board."},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(ask(RemoteCommand::start, r.project, r.task), r.message)
        << r.project << "/" << r.task;
  }
  EXPECT_FALSE(tracking->isRunning()) << "nothing starts on a refused name";
  // Writing, Other and the two Twins; Old is archived and not counted.
  EXPECT_EQ(await(projects->activeProjects()).size(), 4u) << "nothing is created";

  EXPECT_EQ(ask(RemoteCommand::start, "Writing", "Chapter 1"), std::nullopt);
  EXPECT_TRUE(tracking->isTrackingTarget(writing, chapter));
  EXPECT_EQ(remote->status().project, "Writing");
  EXPECT_EQ(remote->status().task, "Chapter 1");
  pass(seconds(2));
  EXPECT_EQ(ask(RemoteCommand::start, "Writing", "Chapter 1"), std::nullopt);
  EXPECT_TRUE(tracking->isTrackingTarget(writing, chapter))
      << "starting the tracked target keeps it";
  // Had the repeated start replaced the session, the first one would be stored by now.
  EXPECT_EQ(storedSessions(), 0u);

  EXPECT_EQ(ask(RemoteCommand::start, "Other"), std::nullopt);
  EXPECT_TRUE(tracking->isTrackingTarget(other, std::nullopt)) << "another target replaces it";
  // Switching stores the session of the target left behind.
  EXPECT_EQ(storedSessions(), 1u);
  EXPECT_EQ(remote->status().project, "Other");
  EXPECT_EQ(remote->status().task, "");

  // Swapped while the controller is attached; it asks for the texts anew, so the next refusal is
  // in French.
  texts = builtTranslations().lookup("fr");  // guillemets with no-break spaces
  EXPECT_EQ(ask(RemoteCommand::start, "Nulle part"),
            "Aucun projet actif ne s’appelle « Nulle part ».");
}

TEST_F(RemoteControlControllerTest, TellsEachChangeOfStatusOrTargetWithTheNamesResolved) {
  const auto writing = project("Writing");
  controller->attach();
  settle();
  // Drops what attaching announced, so the checks see only what follows the start.
  remote->announced.clear();

  // Started on the tracker itself and not by a request: changes made inside the program are
  // announced too.
  async::runUntilComplete(tracking->playTarget(writing, std::nullopt));
  settle();
  EXPECT_EQ(announcement("running").project, "Writing") << "the last word has the name";

  remote->announced.clear();
  pass(seconds(5));
  EXPECT_TRUE(remote->announced.empty()) << "time passing is read on demand, never announced";

  async::runUntilComplete(tracking->stop());
  settle();
  // The project is taken out of the announcement once nothing is tracked.
  EXPECT_EQ(announcement("stopped").project, "");
}

TEST_F(RemoteControlControllerTest, AnInstanceThatMayNotTrackSaysWhy) {
  controller->attach();
  // With starts refused, toggle gives the same reason as start, because here it would be a start.
  tracking->refuseStarts(TrackingRefusal::otherInstance);
  EXPECT_EQ(ask(RemoteCommand::start), texts->otherInstanceTracks());
  EXPECT_EQ(ask(RemoteCommand::toggle), texts->otherInstanceTracks());
  tracking->refuseStarts(TrackingRefusal::restartNeeded);
  EXPECT_EQ(ask(RemoteCommand::start), texts->dataRestored());
  EXPECT_FALSE(tracking->isRunning());
  // Only starting is refused; a stop with nothing running is accepted as usual.
  EXPECT_EQ(ask(RemoteCommand::stop), std::nullopt);
}

TEST_F(RemoteControlControllerTest, LetsGoOfTheHostsEndWhenItGoes) {
  controller->attach();
  EXPECT_TRUE(remote->attached());
  controller.reset();
  EXPECT_FALSE(remote->attached());
  // Asking after the controller is gone must not reach into it; the host's end answers "stopped"
  // by itself.
  EXPECT_EQ(remote->status().status, "stopped") << "no status source is left behind";
}

}  // namespace
}  // namespace vimo
