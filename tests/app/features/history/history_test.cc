#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/history/data/session_history_repository_impl.h"
#include "app/features/history/domain/session_edit.h"
#include "app/features/history/presentation/history_controller.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

LocalDateTime at(int day, int hour, int minute = 0, int month = 12) {
  return LocalDateTime::local(2026, month, day, hour, minute);
}

SessionDraft span(LocalDateTime start, LocalDateTime end) {
  return {start, end, std::nullopt, std::nullopt};
}

WorkSession stored(std::int64_t id, LocalDateTime start, LocalDateTime end,
                   Duration idle = Duration(0)) {
  return {id, start, end, (end - start) - idle, idle, std::nullopt, std::nullopt};
}

TEST(SessionEditTest, RefusesWhatCannotHaveHappenedAndNamesTheClash) {
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto now = at(15, 18);
  // Stored: 10:00–11:00 (id 1) and, on the next night, 23:30–00:30 across midnight (id 2).
  const std::vector<WorkSession> nearby = {stored(1, at(14, 10), at(14, 11)),
                                           stored(2, at(14, 23, 30), at(15, 0, 30))};
  struct Case {
    const char* what;
    SessionDraft draft;
    std::optional<std::int64_t> edited;
    std::optional<LocalDateTime> openSince;
    std::optional<EditProblem> problem;
    std::optional<std::int64_t> clash;
  };
  const std::vector<Case> cases = {
      {"ends where the other starts", span(at(14, 9), at(14, 10)), {}, {}, {}, {}},
      {"starts where the other ends", span(at(14, 11), at(14, 12)), {}, {}, {}, {}},
      {"overlaps the end",
       span(at(14, 10, 30), at(14, 11, 30)),
       {},
       {},
       EditProblem::overlapsStored,
       1},
      {"holds the other whole",
       span(at(14, 9), at(14, 12)),
       {},
       {},
       EditProblem::overlapsStored,
       1},
      {"inside the other",
       span(at(14, 10, 15), at(14, 10, 45)),
       {},
       {},
       EditProblem::overlapsStored,
       1},
      {"the edited session itself", span(at(14, 10, 15), at(14, 11)), 1, {}, {}, {}},
      {"the edited one against another",
       span(at(14, 10), at(14, 23, 45)),
       1,
       {},
       EditProblem::overlapsStored,
       2},
      {"after midnight, inside the crossing one",
       span(at(15, 0, 10), at(15, 0, 20)),
       {},
       {},
       EditProblem::overlapsStored,
       2},
      {"after the crossing one", span(at(15, 0, 30), at(15, 1)), {}, {}, {}, {}},
      {"end before start", span(at(15, 9), at(15, 8)), {}, {}, EditProblem::endNotAfterStart, {}},
      {"no length", span(at(15, 9), at(15, 9)), {}, {}, EditProblem::endNotAfterStart, {}},
      {"ends in the future", span(at(15, 17), at(15, 19)), {}, {}, EditProblem::endsInFuture, {}},
      {"ends now", span(at(15, 17), now), {}, {}, {}, {}},
      {"reaches the open session",
       span(at(15, 16), at(15, 17, 30)),
       {},
       at(15, 17),
       EditProblem::overlapsOpen,
       {}},
      {"ends as the open session starts", span(at(15, 16), at(15, 17)), {}, at(15, 17), {}, {}},
  };
  for (const auto& c : cases) {
    const auto refusal = checkDraft(c.draft, c.edited, nearby, c.openSince, now);
    ASSERT_EQ(refusal.has_value(), c.problem.has_value()) << c.what;
    if (!refusal) continue;
    EXPECT_EQ(refusal->problem, *c.problem) << c.what;
    EXPECT_EQ(refusal->clash ? refusal->clash->id : std::nullopt, c.clash) << c.what;
  }
}

TEST(SessionEditTest, ActiveTimeIsTheNewSpanLessTheIdleTimeCountedInRealHours) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto original = stored(7, at(14, 10), at(14, 11), minutes(20));
  original.projectId = 3;
  original.taskId = 4;
  // Shorter than its idle time: idle is cut to the span, active is nothing.
  auto shorter = applyDraft(original, {at(14, 10), at(14, 10, 15), 3, 4});
  EXPECT_EQ(shorter.idle, minutes(15));
  EXPECT_EQ(shorter.active, Duration(0));
  EXPECT_EQ(shorter.id, 7);
  auto longer = applyDraft(original, {at(14, 9), at(14, 12), 5, std::nullopt});
  EXPECT_EQ(longer.active, hours(3) - minutes(20));
  EXPECT_EQ(longer.projectId, 5);
  EXPECT_EQ(longer.taskId, std::nullopt);
  // A task without its project is not kept.
  EXPECT_EQ(applyDraft(original, {at(14, 9), at(14, 12), std::nullopt, 4}).taskId, std::nullopt);
  // Added by hand: no idle time.
  EXPECT_EQ(applyDraft(std::nullopt, {at(14, 9), at(14, 10), 1, 2}).idle, Duration(0));
  // 29 March 2026 in Paris: 01:30 to 03:30 on the wall clock is one real hour.
  const auto spring = applyDraft(std::nullopt, span(at(29, 1, 30, 3), at(29, 3, 30, 3)));
  EXPECT_EQ(spring.active, hours(1));
  // 25 October 2026: 01:30 to 03:30 is three real hours.
  const auto autumn = applyDraft(std::nullopt, span(at(25, 1, 30, 10), at(25, 3, 30, 10)));
  EXPECT_EQ(autumn.active, hours(3));
}

class HistoryTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    history = std::make_shared<SessionHistoryRepositoryImpl>(database, time);
    feed = std::make_shared<StoredSessionsFeed>();
    tracking->follow(*feed);
  }

  std::int64_t project(const std::string& name) {
    return await(projects->create({std::nullopt, name, std::nullopt, false}));
  }
  std::int64_t task(std::int64_t projectId, const std::string& name) {
    return await(tasks->create({std::nullopt, projectId, name, false}));
  }
  void store(WorkSession session) { await(sessions->saveSession(std::move(session))); }
  std::vector<HistoryEntry> day(LocalDateTime when) {
    return await(history->entriesStartedBetween(when.startOfDay(),
                                                when.startOfDay().addDays(1).startOfDay()));
  }
  std::shared_ptr<HistoryController> controller() {
    auto c = std::make_shared<HistoryController>(
        HistoryController::Dependencies{history, projects, tasks, tracking, feed, &time});
    c->onInit();
    settle();
    return c;
  }

  // Runs the loop until `done` holds (the refreshes a change starts reply
  // from the database worker).
  template <class Condition>
  void settleUntil(Condition done) {
    for (int i = 0; i < 2000 && !done(); ++i) g_main_context_iteration(nullptr, TRUE);
    settle();
  }

  std::shared_ptr<SessionHistoryRepositoryImpl> history;
  std::shared_ptr<StoredSessionsFeed> feed;
};

TEST_F(HistoryTest, StoresCorrectionsAndAdditionsInOneCheckedStepAndRefusesClashesUntouched) {
  const auto writing = project("Écriture");
  const auto review = task(writing, "Relecture");
  auto first = stored(0, at(15, 8), at(15, 9), minutes(10));
  first.id.reset();
  first.projectId = writing;
  first.taskId = review;
  store(first);
  auto listed = day(at(15, 0));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].project, "Écriture");
  EXPECT_EQ(listed[0].task, "Relecture");
  const auto id = *listed[0].session.id;

  // Corrected: later start, no project any more; idle kept.
  EXPECT_EQ(await(history->store(id, span(at(15, 8, 30), at(15, 9)), std::nullopt, time.now())),
            std::nullopt);
  listed = day(at(15, 0));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].session.startedAt, at(15, 8, 30));
  EXPECT_EQ(listed[0].session.active, minutes(20));
  EXPECT_EQ(listed[0].session.idle, minutes(10));
  EXPECT_EQ(listed[0].session.projectId, std::nullopt);
  EXPECT_EQ(listed[0].project, "");

  // Added by hand across midnight the day before, listed on the day it started.
  EXPECT_EQ(await(history->store(std::nullopt, {at(14, 23, 30), at(15, 0, 30), writing, review},
                                 std::nullopt, time.now())),
            std::nullopt);
  EXPECT_EQ(day(at(14, 12)).size(), 1u);
  // A clash is refused, names the session and leaves the file as it was.
  const auto before = storedSessions();
  const auto refusal =
      await(history->store(std::nullopt, span(at(15, 0), at(15, 8, 45)), std::nullopt, time.now()));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->problem, EditProblem::overlapsStored);
  EXPECT_EQ(refusal->clash->startedAt, at(14, 23, 30));
  EXPECT_EQ(storedSessions(), before);

  // Deleted and put back, with its own id.
  const auto removed = await(history->remove(id));
  ASSERT_TRUE(removed);
  EXPECT_TRUE(day(at(15, 0)).empty());
  await(history->putBack(*removed));
  listed = day(at(15, 0));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].session, *removed);
  EXPECT_EQ(await(history->remove(987)), std::nullopt);
}

TEST_F(HistoryTest, EveryChangeReachesTodaysTotalTheBoardAndTheListAtOnce) {
  const auto writing = project("Écriture");
  auto board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
  board->follow(*feed);
  board->onInit();
  auto screen = controller();
  EXPECT_EQ(tracking->todayBase().get(), Duration(0));

  EXPECT_EQ(await(screen->save(std::nullopt, {at(15, 8), at(15, 9, 30), writing, std::nullopt})),
            std::nullopt);
  settleUntil([&] {
    return tracking->todayBase().get() == minutes(90) &&
           board->projectToday(writing) == minutes(90) && screen->entries().get().size() == 1;
  });
  EXPECT_EQ(tracking->todayBase().get(), minutes(90));
  EXPECT_EQ(board->projectToday(writing), minutes(90));
  ASSERT_EQ(screen->entries().get().size(), 1u);
  EXPECT_EQ(screen->dayTotal(), minutes(90));

  const auto id = *screen->entries().get()[0].session.id;
  const auto removed = await(screen->remove(id));
  settleUntil([&] {
    return tracking->todayBase().get() == Duration(0) && screen->entries().get().empty();
  });
  EXPECT_EQ(tracking->todayBase().get(), Duration(0));
  EXPECT_TRUE(screen->entries().get().empty());
  await(screen->undoRemove(*removed));
  settleUntil([&] {
    return tracking->todayBase().get() == minutes(90) && screen->entries().get().size() == 1;
  });
  EXPECT_EQ(tracking->todayBase().get(), minutes(90));
  EXPECT_EQ(screen->entries().get().size(), 1u);
}

TEST_F(HistoryTest, TheOpenSessionIsListedLiveAndNothingMayReachIt) {
  auto screen = controller();
  time.setNow(at(15, 10));
  async::runUntilComplete(tracking->toggle());
  settle();
  pass(minutes(5));
  EXPECT_TRUE(screen->showsOpenSession());
  EXPECT_EQ(screen->dayTotal(), minutes(5));
  const auto refusal = await(screen->save(std::nullopt, span(at(15, 9, 30), at(15, 10, 2))));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->problem, EditProblem::overlapsOpen);
  EXPECT_EQ(storedSessions(), 0u);
  // Stopping lists it as a stored session.
  async::runUntilComplete(tracking->toggle());
  settleUntil([&] { return screen->entries().get().size() == 1; });
  EXPECT_FALSE(screen->showsOpenSession());
  ASSERT_EQ(screen->entries().get().size(), 1u);
  EXPECT_EQ(screen->dayTotal(), minutes(5));
}

TEST_F(HistoryTest, StepsThroughDaysButNotPastToday) {
  auto screen = controller();
  EXPECT_EQ(screen->day().get(), at(15, 0));
  EXPECT_FALSE(screen->canGoNext());
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(15, 0));
  screen->previousDay();
  EXPECT_EQ(screen->day().get(), at(14, 0));
  EXPECT_TRUE(screen->canGoNext());
  screen->showDay(at(20, 12));  // a later day shows today
  EXPECT_EQ(screen->day().get(), at(15, 0));
  // Across the change to summer time the next day is the next calendar date.
  screen->showDay(at(28, 12, 0, 3));
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(29, 0, 0, 3));
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(30, 0, 0, 3));
}

}  // namespace
}  // namespace vimo
