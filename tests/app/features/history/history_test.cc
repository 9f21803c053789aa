#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/history/data/session_history_repository_impl.h"
#include "app/features/history/domain/session_edit.h"
#include "app/features/history/presentation/history_controller.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// The month comes last and defaults to December, so that the few dates around clock changes can
// name another one.
LocalDateTime at(int day, int hour, int minute = 0, int month = 12) {
  return LocalDateTime::local(2026, month, day, hour, minute);
}

// A draft with neither project nor task, for tests where only the times matter.
SessionDraft span(LocalDateTime start, LocalDateTime end) {
  return {start, end, std::nullopt, std::nullopt};
}

WorkSession stored(std::int64_t id, LocalDateTime start, LocalDateTime end,
                   Duration idle = Duration(0)) {
  // Active time is what the span leaves after the idle time, so such a row has no uncounted
  // minutes.
  return {id, start, end, (end - start) - idle, idle, std::nullopt, std::nullopt};
}

TEST(SessionEditTest, RefusesWhatCannotHaveHappenedAndNamesTheClash) {
  // The times are local, so the zone is fixed to make the result independent of the machine.
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto now = at(15, 18);
  // Stored: 10:00–11:00 (id 1) and, on the next night, 23:30–00:30 across midnight (id 2).
  const std::vector<WorkSession> nearby = {stored(1, at(14, 10), at(14, 11)),
                                           stored(2, at(14, 23, 30), at(15, 0, 30))};
  // `edited` is the id of the session being corrected, which must not clash with itself.
  // `openSince` is the start of the running session, if there is one. An empty `problem` means
  // that the draft is accepted.
  struct Case {
    const char* what;
    SessionDraft draft;
    std::optional<std::int64_t> edited;
    std::optional<LocalDateTime> openSince;
    std::optional<EditProblem> problem;
    std::optional<std::int64_t> clash;
  };
  // Touching ends are no overlap: 9:00–10:00 fits before the session that starts at 10:00.
  // Stretching session 1 to 23:45 skips session 1 itself and clashes with session 2, which starts
  // at 23:30. An end equal to `now` is allowed, a later one is not.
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
    // Fatal on a mismatch, since the lines below read the refusal and the expected problem without
    // checking again.
    ASSERT_EQ(refusal.has_value(), c.problem.has_value()) << c.what;
    if (!refusal) continue;
    EXPECT_EQ(refusal->problem, *c.problem) << c.what;
    // A clash with the open session carries no stored session, so the comparison must also cope
    // with an absent one.
    EXPECT_EQ(refusal->clash ? refusal->clash->id : std::nullopt, c.clash) << c.what;
  }
}

TEST(SessionEditTest, AddingProposesTheLatestFreeHourWhichTheCheckAccepts) {
  const auto dayStart = at(14, 0);
  const auto now = at(14, 18);
  // `start` and `end` are the span that should be proposed for the stored sessions.
  struct Case {
    const char* what;
    std::vector<WorkSession> stored;
    LocalDateTime start;
    LocalDateTime end;
  };
  // The search runs back from `now` for a free hour. With 16:30–17:45 taken, the 15 minutes after
  // it are too short, so 15:30–16:30 is proposed. If no gap reaches an hour the longest one is
  // taken whole, and of the two 20-minute gaps in the last case the later wins.
  const std::vector<Case> cases = {
      {"nothing stored", {}, at(14, 17), at(14, 18)},
      {"the last hour is free", {stored(1, at(14, 15), at(14, 16))}, at(14, 17), at(14, 18)},
      {"a session ended a quarter ago",
       {stored(1, at(14, 16, 30), at(14, 17, 45))},
       at(14, 15, 30),
       at(14, 16, 30)},
      {"only short gaps after a long one",
       {stored(1, at(14, 9), at(14, 17, 30)), stored(2, at(14, 17, 40), at(14, 17, 59))},
       at(14, 8),
       at(14, 9)},
      {"a session from the night before reaches into the day",
       {stored(1, at(13, 23), at(14, 17, 20))},
       at(14, 17, 20),
       at(14, 18)},
      {"only short gaps: the longest, latest of equals",
       {stored(1, at(14, 0), at(14, 17)), stored(2, at(14, 17, 20), at(14, 17, 40))},
       at(14, 17, 40),
       at(14, 18)},
  };
  for (const auto& c : cases) {
    const auto proposed = proposeFreeSpan(c.stored, dayStart, now, hours(1));
    EXPECT_EQ(proposed.start, c.start) << c.what;
    EXPECT_EQ(proposed.end, c.end) << c.what;
    // The proposal goes through the real check as well, so the form never opens with a span that
    // saving would refuse.
    EXPECT_EQ(checkDraft(span(proposed.start, proposed.end), {}, c.stored, {}, now), std::nullopt)
        << c.what;
  }
  // No room at all: the hour before the end, which the check then explains.
  const std::vector<WorkSession> full = {stored(1, dayStart, now)};
  const auto proposed = proposeFreeSpan(full, dayStart, now, hours(1));
  EXPECT_EQ(proposed.start, at(14, 17));
  EXPECT_EQ(proposed.end, now);
}

TEST(SessionEditTest, ActiveTimeIsTheNewSpanLessTheIdleTimeCountedInRealHours) {
  testing::ScopedTimeZone paris("Europe/Paris");
  // One hour with 20 idle minutes leaves 40 active ones; the edits below start from these counts.
  auto original = stored(7, at(14, 10), at(14, 11), minutes(20));
  original.projectId = 3;
  original.taskId = 4;
  // Shorter than its idle time: idle is cut to the span, active is nothing.
  auto shorter = applyDraft(original, {at(14, 10), at(14, 10, 15), 3, 4});
  // The new span of 15 minutes cannot hold the 20 idle ones.
  EXPECT_EQ(shorter.idle, minutes(15));
  EXPECT_EQ(shorter.active, Duration(0));
  // The id is carried over, so saving the result updates the row and does not add another.
  EXPECT_EQ(shorter.id, 7);
  auto longer = applyDraft(original, {at(14, 9), at(14, 12), 5, std::nullopt});
  // The two added hours all count as active: 180 - 20 = 160 minutes, with idle unchanged.
  EXPECT_EQ(longer.active, hours(3) - minutes(20));
  EXPECT_EQ(longer.projectId, 5);
  // The draft's project and task replace the old ones completely; an empty task clears task 4
  // instead of keeping it under another project.
  EXPECT_EQ(longer.taskId, std::nullopt);
  // A task without its project is not kept.
  EXPECT_EQ(applyDraft(original, {at(14, 9), at(14, 12), std::nullopt, 4}).taskId, std::nullopt);
  // Added by hand: no idle time.
  EXPECT_EQ(applyDraft(std::nullopt, {at(14, 9), at(14, 10), 1, 2}).idle, Duration(0));
  // 29 March 2026 in Paris: 01:30 to 03:30 on the wall clock is one real hour.
  const auto spring = applyDraft(std::nullopt, span(at(29, 1, 30, 3), at(29, 3, 30, 3)));
  // Subtracting clock readings would give two hours on both dates; the length has to come from the
  // instants behind them.
  EXPECT_EQ(spring.active, hours(1));
  // 25 October 2026: 01:30 to 03:30 is three real hours.
  const auto autumn = applyDraft(std::nullopt, span(at(25, 1, 30, 10), at(25, 3, 30, 10)));
  EXPECT_EQ(autumn.active, hours(3));
}

// An edit changes only what the person changed. A row whose span holds more
// than its active and idle time (a wall clock set forward while tracking)
// keeps its counts unless its length changes.
TEST(SessionEditTest, CountsChangeOnlyAsMuchAsTheSpanDoes) {
  testing::ScopedTimeZone paris("Europe/Paris");
  // Unlike stored(), this takes active and idle time separately, so they may add up to less than
  // the span.
  const auto row = [](LocalDateTime start, LocalDateTime end, Duration active, Duration idle) {
    return WorkSession{7, start, end, active, idle, 3, std::nullopt};
  };
  // 10:00–11:00 counting 5 min active and 10 min idle: 45 min counted as neither.
  const auto stepped = row(at(14, 10), at(14, 11), minutes(5), minutes(10));
  // 01:50 summer time to 02:20 winter time on 25 October: 90 real minutes.
  const auto autumnStart = at(25, 1, 50, 10);
  // The end is reached by adding real minutes because 02:20 occurs twice that night, and a clock
  // reading alone would not say which one is meant.
  const auto autumn = row(autumnStart, autumnStart + minutes(90), minutes(80), minutes(10));
  // 01:30 to 03:30 on the wall clock on 29 March: one real hour.
  const auto spring = row(at(29, 1, 30, 3), at(29, 3, 30, 3), minutes(45), minutes(15));
  // The expected counts stand beside the draft; the expected start and end are the draft's own.
  struct Case {
    const char* what;
    WorkSession original;
    SessionDraft draft;
    Duration active, idle;
  };
  // Extra length is added to active time: 30 minutes more turn 5 into 35. A shorter span first
  // uses up the uncounted minutes, then active, then idle time: 30 minutes still hold the 15
  // counted ones, 12 leave 2 active beside 10 idle, and 4 leave no active and 4 idle.
  const Case cases[] = {
      {"unchanged", stepped, {at(14, 10), at(14, 11), 3, {}}, minutes(5), minutes(10)},
      {"moved", stepped, {at(14, 12), at(14, 13), 3, {}}, minutes(5), minutes(10)},
      {"longer", stepped, {at(14, 9, 30), at(14, 11), 3, {}}, minutes(35), minutes(10)},
      {"shorter, within the uncounted part",
       stepped,
       {at(14, 10), at(14, 10, 30), 3, {}},
       minutes(5),
       minutes(10)},
      {"shorter, into the active time",
       stepped,
       {at(14, 10), at(14, 10, 12), 3, {}},
       minutes(2),
       minutes(10)},
      {"shorter, into the idle time",
       stepped,
       {at(14, 10), at(14, 10, 4), 3, {}},
       Duration(0),
       minutes(4)},
      {"autumn, unchanged",
       autumn,
       {autumnStart, autumnStart + minutes(90), 3, {}},
       minutes(80),
       minutes(10)},
      {"autumn, 10 minutes longer",
       autumn,
       {autumnStart, autumnStart + minutes(100), 3, {}},
       minutes(90),
       minutes(10)},
      {"spring, unchanged",
       spring,
       {at(29, 1, 30, 3), at(29, 3, 30, 3), 3, {}},
       minutes(45),
       minutes(15)},
      {"spring, 15 minutes shorter",
       spring,
       {at(29, 1, 30, 3), at(29, 3, 15, 3), 3, {}},
       minutes(30),
       minutes(15)},
  };
  for (const auto& c : cases) {
    const auto edited = applyDraft(c.original, c.draft);
    EXPECT_EQ(edited.active, c.active) << c.what;
    EXPECT_EQ(edited.idle, c.idle) << c.what;
    // The times are taken from the draft exactly, even where the counts were cut.
    EXPECT_EQ(edited.startedAt, c.draft.start) << c.what;
    EXPECT_EQ(edited.endedAt, c.draft.end) << c.what;
  }
}

class HistoryTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    history = std::make_shared<SessionHistoryRepositoryImpl>(database, time);
    feed = std::make_shared<StoredSessionsFeed>();
    // Without this, tracking would not hear of edits, and today's total would keep its old value.
    tracking->follow(feed);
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
        HistoryController::Dependencies{history, projects, tasks, tracking, feed, &time, {}});
    c->onInit();
    settle();
    return c;
  }

  // Runs the loop until `done` holds (the refreshes a change starts reply
  // from the database worker).
  template <class Condition>
  void settleUntil(Condition done) {
    // The number of turns is bounded, so a condition that never holds ends in the caller's failed
    // expectation. The last settle() lets in replies that the condition did not wait for.
    for (int i = 0; i < 2000 && !done(); ++i) g_main_context_iteration(nullptr, TRUE);
    settle();
  }

  std::shared_ptr<SessionHistoryRepositoryImpl> history;
  std::shared_ptr<StoredSessionsFeed> feed;
};

TEST_F(HistoryTest, StoresCorrectionsAndAdditionsInOneCheckedStepAndRefusesClashesUntouched) {
  const auto writing = project("Écriture");
  const auto review = task(writing, "Relecture");
  // The helper needs an id, but this row is new: the id is cleared so that the database assigns
  // one.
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
  // The stored hour had 50 active and 10 idle minutes. Cut to half an hour it keeps the idle time,
  // so 20 active minutes remain.
  EXPECT_EQ(listed[0].session.active, minutes(20));
  EXPECT_EQ(listed[0].session.idle, minutes(10));
  EXPECT_EQ(listed[0].session.projectId, std::nullopt);
  EXPECT_EQ(listed[0].project, "");

  // Added by hand across midnight the day before, listed on the day it started.
  EXPECT_EQ(await(history->store(std::nullopt, {at(14, 23, 30), at(15, 0, 30), writing, review},
                                 std::nullopt, time.now())),
            std::nullopt);
  // The session ends on the 15th but is found under the 14th; day() takes any time of the day,
  // here noon.
  EXPECT_EQ(day(at(14, 12)).size(), 1u);
  // A clash is refused, names the session and leaves the file as it was.
  const auto before = storedSessions();
  // The draft 0:00–8:45 overlaps both the session that crosses midnight and the one at 8:30; the
  // refusal names the earlier.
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
  // The whole session is compared, id included: putting back must restore the same row, not add a
  // similar one.
  EXPECT_EQ(listed[0].session, *removed);
  // An id that is not stored gives an empty result, not an exception.
  EXPECT_EQ(await(history->remove(987)), std::nullopt);
}

// A note and tags stay with their session through edits, the undo of a
// deletion and the cut of an absence; an edit that does not name them keeps
// them, and words that break a rule are refused with nothing written.
TEST_F(HistoryTest, ANoteAndTagsStayWithTheirSessionThroughEveryChange) {
  auto first = stored(0, at(15, 8), at(15, 9), minutes(10));
  first.id.reset();
  first.words = {"Call with the designer", {"client", "Été"}};
  store(first);
  auto listed = day(at(15, 0));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].session.words, first.words) << "read back as stored";
  const auto id = *listed[0].session.id;

  // Times changed, words not named: they stay.
  EXPECT_EQ(await(history->store(id, span(at(15, 8, 10), at(15, 9)), std::nullopt, time.now())),
            std::nullopt);
  EXPECT_EQ(day(at(15, 0))[0].session.words, first.words);
  // Words changed.
  auto draft = span(at(15, 8, 10), at(15, 9));
  draft.words = SessionWords{"Review", {"client"}};
  EXPECT_EQ(await(history->store(id, draft, std::nullopt, time.now())), std::nullopt);
  EXPECT_EQ(day(at(15, 0))[0].session.words, (SessionWords{"Review", {"client"}}));
  // Refused: too long a note; nothing written.
  draft.words = SessionWords{std::string(501, 'x'), {}};
  const auto refusal = await(history->store(id, draft, std::nullopt, time.now()));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->problem, EditProblem::words);
  EXPECT_EQ(refusal->wordsProblem, WordsProblem::noteTooLong);
  EXPECT_EQ(day(at(15, 0))[0].session.words.note, "Review");

  // Deleted and put back: the words come back too.
  const auto removed = await(history->remove(id));
  ASSERT_TRUE(removed);
  await(history->putBack(*removed));
  EXPECT_EQ(day(at(15, 0))[0].session.words, (SessionWords{"Review", {"client"}}));

  // Cut at an absence: the work on both sides keeps them.
  WorkSession before{std::nullopt, at(15, 8, 10), at(15, 8, 30), minutes(20),
                     Duration(0),  std::nullopt,  std::nullopt};
  WorkSession absence{std::nullopt, at(15, 8, 30), at(15, 8, 40), minutes(10),
                      Duration(0),  std::nullopt,  std::nullopt};
  ASSERT_TRUE(await(sessions->cutStoredSession(before, absence)));
  listed = day(at(15, 0));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].session.words.note, "Review");
  EXPECT_EQ(listed[2].session.words.note, "Review") << "the rest after the absence";
}

// Whatever the person does, TODAY, the board's project and task times and the
// day's statistics agree to the second, on every path: no screen waits for an
// unrelated change to catch up.
TEST_F(HistoryTest, TodayTheBoardAndTheStatisticsAgreeAfterEveryEvent) {
  const auto writing = project("Writing");
  const auto chapter = task(writing, "Chapter");
  const auto notes = task(writing, "Notes");
  auto board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
  // The board and the statistics are joined to the feed before they load, so no announcement after
  // the first load is missed.
  board->follow(*feed);
  board->onInit();
  auto statsSource = std::make_shared<StatsRepositoryImpl>(sessions);
  auto stats =
      std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(statsSource),
                                        std::make_shared<GetDailyActivity>(statsSource), time);
  stats->follow(*feed);
  stats->onInit();
  auto screen = controller();
  // One hour stored this morning on the chapter.
  store({std::nullopt, at(15, 8), at(15, 9), hours(1), Duration(0), writing, chapter});
  // store() announces nothing, so without this line the controllers opened above would still show
  // an empty day.
  feed->announce();

  // The statistics show the day they were opened on; past midnight they are
  // compared no more.
  const auto agree = [&](const char* after, bool withStatistics = true) {
    SCOPED_TRACE(after);
    // The running session's time is not stored yet. TODAY includes it and the board's figures do
    // not, so it is added to the board's side; the statistics are compared with todayBase, which
    // holds stored time alone.
    const auto live = tracking->isRunning() ? tracking->elapsed().get() : Duration(0);
    const auto onChapter = tracking->isTrackingTarget(writing, chapter) ? live : Duration(0);
    const auto onNotes = tracking->isTrackingTarget(writing, notes) ? live : Duration(0);
    // The controllers refresh separately, so they may differ for a moment. This waits until they
    // agree or the turns run out, and the expectations below then say which pair differs.
    settleUntil([&] {
      // The order matters: the statistics are empty until first loaded, and the later terms read
      // through them.
      return stats->stats().get() && !stats->loading().get() &&
             board->projectToday(writing) + live == tracking->todayTotal() &&
             (!withStatistics || stats->stats().get()->total == tracking->todayBase().get());
    });
    EXPECT_EQ(board->projectToday(writing) + live, tracking->todayTotal()) << "board and TODAY";
    EXPECT_EQ(board->taskToday(chapter) + onChapter + board->taskToday(notes) + onNotes,
              tracking->todayTotal())
        << "tasks and TODAY";
    if (!withStatistics) return;
    ASSERT_TRUE(stats->stats().get());
    EXPECT_EQ(stats->stats().get()->total, tracking->todayBase().get()) << "statistics";
  };

  agree("start-up");
  await(board->playTask(writing, chapter));
  pass(minutes(7));
  agree("start");
  await(board->playTask(writing, notes));
  pass(minutes(3));
  agree("switch");
  await(tracking->toggle());  // the main button
  agree("stop");
  // The morning hour plus 7 minutes on one task and 3 on the other. Switching tasks must store the
  // first stretch and lose nothing between the two.
  EXPECT_EQ(tracking->todayBase().get(), hours(1) + minutes(10));
  // The list follows the same feed, so it is given time to show the hour and both tracked
  // stretches before an entry is picked by index.
  settleUntil([&] { return screen->entries().get().size() == 3; });
  const auto stored = screen->entries().get();
  ASSERT_EQ(stored.size(), 3u);
  // Keeps the start and cuts the session to one minute, so the day's total really changes and a
  // screen that missed the edit would disagree.
  EXPECT_EQ(await(screen->save(stored[2].session.id,
                               {stored[2].session.startedAt,
                                stored[2].session.startedAt + minutes(1), writing, chapter})),
            std::nullopt);
  agree("a History edit");
  const auto removed = await(screen->remove(*stored[0].session.id));
  // Fatal if nothing was removed, because the undo needs the session that comes back.
  ASSERT_TRUE(removed);
  agree("a History deletion");
  await(screen->undoRemove(*removed));
  agree("its undo");
  // Moves the clock to 0:00:30 on the 16th. No session changes here, so the totals must reset
  // because of the date alone.
  time.advance(at(16, 0) + seconds(30) - time.now());  // midnight passes while stopped
  settleUntil([&] { return tracking->todayTotal() == Duration(0); });
  agree("midnight", false);
  EXPECT_EQ(tracking->todayTotal(), Duration(0));
}

// A session stored on another day than the one shown takes the screen to
// that day, where the person sees it listed.
TEST_F(HistoryTest, ASessionAddedOnAnotherDayTakesTheScreenThere) {
  auto screen = controller();
  settleUntil([&] { return screen->day().get().isSameDay(at(15, 12)); });
  EXPECT_EQ(await(screen->save(std::nullopt, {at(12, 9), at(12, 10), std::nullopt, std::nullopt})),
            std::nullopt);
  EXPECT_TRUE(screen->day().get().isSameDay(at(12, 12)));
  settleUntil([&] { return screen->entries().get().size() == 1; });
  ASSERT_EQ(screen->entries().get().size(), 1u);
  EXPECT_EQ(screen->entries().get()[0].session.startedAt, at(12, 9));
  // On the day shown, it stays.
  EXPECT_EQ(await(screen->save(std::nullopt, {at(12, 11), at(12, 12), std::nullopt, std::nullopt})),
            std::nullopt);
  EXPECT_TRUE(screen->day().get().isSameDay(at(12, 12)));
}

TEST_F(HistoryTest, EveryChangeReachesTodaysTotalTheBoardAndTheListAtOnce) {
  const auto writing = project("Écriture");
  auto board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
  board->follow(*feed);
  board->onInit();
  // Created before the edits, so it shows the 15th with an empty list and has to pick up what
  // follows.
  auto screen = controller();
  EXPECT_EQ(tracking->todayBase().get(), Duration(0));

  // Nothing in this test announces the change: saving through the controller must itself reach the
  // board and the total.
  EXPECT_EQ(await(screen->save(std::nullopt, {at(15, 8), at(15, 9, 30), writing, std::nullopt})),
            std::nullopt);
  // The three refreshes arrive separately, so all are awaited together; the expectations after it
  // then name the one that lags.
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
  // The removed session is handed back whole, so the undo needs no copy of its own in the
  // database.
  await(screen->undoRemove(*removed));
  settleUntil([&] {
    return tracking->todayBase().get() == minutes(90) && screen->entries().get().size() == 1;
  });
  EXPECT_EQ(tracking->todayBase().get(), minutes(90));
  EXPECT_EQ(screen->entries().get().size(), 1u);
}

TEST_F(HistoryTest, TheOpenSessionIsListedLiveAndNothingMayReachIt) {
  auto screen = controller();
  // The clock is set before the start, so the open session begins at exactly 10:00 and the draft
  // below can cross that point.
  time.setNow(at(15, 10));
  async::runUntilComplete(tracking->toggle());
  settle();
  pass(minutes(5));
  EXPECT_TRUE(screen->showsOpenSession());
  // The five minutes are live: nothing is stored yet, as the count further down confirms.
  EXPECT_EQ(screen->dayTotal(), minutes(5));
  // The draft ends at 10:02, before the current 10:05, so it cannot be refused for lying in the
  // future; the two minutes after 10:00 are what it is refused for.
  const auto refusal = await(screen->save(std::nullopt, span(at(15, 9, 30), at(15, 10, 2))));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->problem, EditProblem::overlapsOpen);
  EXPECT_EQ(storedSessions(), 0u);
  // Stopping lists it as a stored session.
  async::runUntilComplete(tracking->toggle());
  settleUntil([&] { return screen->entries().get().size() == 1; });
  EXPECT_FALSE(screen->showsOpenSession());
  ASSERT_EQ(screen->entries().get().size(), 1u);
  // Still five minutes: the stored session takes the place of the live one and is not added to it.
  EXPECT_EQ(screen->dayTotal(), minutes(5));
}

TEST_F(HistoryTest, StepsThroughDaysButNotPastToday) {
  auto screen = controller();
  EXPECT_EQ(screen->day().get(), at(15, 0));
  EXPECT_FALSE(screen->canGoNext());
  // On today's page this must do nothing, even when called without asking canGoNext() first.
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(15, 0));
  screen->previousDay();
  EXPECT_EQ(screen->day().get(), at(14, 0));
  EXPECT_TRUE(screen->canGoNext());
  screen->showDay(at(20, 12));  // a later day shows today
  EXPECT_EQ(screen->day().get(), at(15, 0));
  // Across the change to summer time the next day is the next calendar date.
  screen->showDay(at(28, 12, 0, 3));
  // 29 March has 23 hours in this zone. Adding 24 hours to its midnight would give 1:00 on the
  // 30th, so the step has to count calendar dates.
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(29, 0, 0, 3));
  screen->nextDay();
  EXPECT_EQ(screen->day().get(), at(30, 0, 0, 3));
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// The desktop's session left running and the laptop's, as sync stores them:
// marked in History with the other device, counted once in TODAY, on the
// board and in the statistics, until one is kept; Undo brings both back.
TEST_F(HistoryTest, TwoDevicesSessionsThatOverlapCountOnceUntilOneIsKept) {
  const auto writing = project("Writing");
  time.advance(at(15, 18) - time.now());
  store({std::nullopt, at(15, 9), at(15, 17), hours(1), hours(7), writing, std::nullopt});
  store({std::nullopt, at(15, 10), at(15, 12), hours(2), Duration(0), writing, std::nullopt});
  // The second came from the laptop (what a sync writes beside it).
  raw()->exec(
      "CREATE TABLE sync_session_devices (local_id INTEGER NOT NULL PRIMARY KEY, device TEXT NOT "
      "NULL); INSERT INTO sync_session_devices VALUES (2, 'laptop');");
  auto board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
  board->follow(*feed);
  board->onInit();
  auto statsSource = std::make_shared<StatsRepositoryImpl>(sessions);
  auto stats =
      std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(statsSource),
                                        std::make_shared<GetDailyActivity>(statsSource), time);
  stats->follow(*feed);
  stats->onInit();
  auto screen = std::make_shared<HistoryController>(HistoryController::Dependencies{
      history, projects, tasks, tracking, feed, &time, [] { return std::string("desktop"); }});
  screen->onInit();
  feed->announce();
  const auto counted = hours(2) + minutes(45);
  settleUntil([&] {
    return screen->entries().get().size() == 2 && tracking->todayTotal() == counted &&
           board->projectToday(writing) == counted && stats->stats().get() &&
           stats->stats().get()->total == counted;
  });
  EXPECT_EQ(tracking->todayTotal(), counted) << "TODAY";
  EXPECT_EQ(board->projectToday(writing), counted) << "the board";
  ASSERT_TRUE(stats->stats().get());
  EXPECT_EQ(stats->stats().get()->total, counted) << "the statistics";
  EXPECT_EQ(screen->dayTotal(), counted) << "History's day";
  const auto entries = screen->entries().get();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].overlappingDevices, std::vector<std::string>{"laptop"});
  EXPECT_EQ(entries[1].overlappingDevices, std::vector<std::string>{"desktop"});
  EXPECT_EQ(entries[1].device, "laptop");
  EXPECT_EQ(entries[0].session.active, hours(1)) << "the stored times stay as they are";

  // "Keep this one only" on the laptop's: the desktop's goes, with Undo.
  const auto removed = await(screen->keepOnly(*entries[1].session.id));
  ASSERT_EQ(removed.size(), 1u);
  settleUntil([&] { return tracking->todayTotal() == hours(2); });
  EXPECT_EQ(tracking->todayTotal(), hours(2));
  await(screen->undoRemoveAll(removed));
  settleUntil([&] { return tracking->todayTotal() == counted; });
  EXPECT_EQ(tracking->todayTotal(), counted);
  board->close();
}

}  // namespace
}  // namespace vimo
