/*
 * Plays hours of tracked work against the break reminder on a clock moved by hand, and checks
 * which reminders, sounds and break screens come and at which second. A test stores its settings,
 * builds the controller, and then drives it through `status`, `returns` and time.advance(). The
 * results are read from recording fakes and from the controller's own observables. The controller
 * reacts to changes of status after its creation, so `running` has to be set last. The break
 * screen tests extend the same fixture, and two plain tests check the rule functions without a
 * controller.
 */
#include "app/features/break_reminder/presentation/break_reminder_controller.h"

#include <gtest/gtest.h>

#include <set>

#include "app/core/async/run_until_complete.h"
#include "app/features/break_reminder/domain/break_exercises.h"
#include "app/features/break_reminder/domain/break_schedule.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using std::chrono::minutes;

class RecordingSound final : public ReminderSound {
 public:
  // Returns a finished task, so the chime itself holds nothing up and the count is right as soon
  // as it was called.
  async::Task<void> playReminder() override {
    ++plays;
    return async::completedTask();
  }
  // Just notes the call. Tests that loop over cases give this same object to the next controller
  // after close() has disposed of it, and plays has to go on counting.
  void dispose() override { disposed = true; }
  int plays = 0;
  bool disposed = false;
};

class BreakReminderControllerTest : public ::testing::Test {
 protected:
  // Stores the mode first, so that it is there when onInit() runs, and drains the main loop so
  // that work queued by onInit() is finished before the test goes on. A test that calls this in a
  // loop closes the previous controller at the end of each round.
  void create(ReminderMode mode) {
    runUntilComplete(settings->setReminderMode(mode));
    // The callbacks refer to the fixture's members and read them when called, so a test can change
    // status, returns or fullscreen after the controller is built.
    controller = std::make_shared<BreakReminderController>(
        settings, notifications, sound, time,
        [this]() -> const Observable<TrackingStatus>& { return status; },
        [this]() -> const Observable<InputReturn>& { return returns; },
        std::make_shared<ReminderHold>(notifications, [this] { return fullscreen; }), &time);
    controller->onInit();
    async::drainMainLoop();
  }
  void englishTexts() {
    // Title and text in pairs for the eye rest, the break and the return to work, then the bare
    // names of the two other breaks. Without this call no notification is shown, so tests that
    // look at titles need it.
    controller->setMessages({"Rest your eyes", "Look ~6 m (20 ft) away for 20 seconds.",
                             "Break time", "Step away and recharge.", "Back to work",
                             "Focus session starting.", "Micro-break", "Rest break"});
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& n : notifications->shown) out.push_back(n.first);
    return out;
  }

  // home and time stand before settings because its initializer uses both, and members are built
  // in the order of their declaration.
  testing::TempHome home;
  // Nine in the morning leaves hours before midnight, so a test meets a new day only when it
  // advances that far.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  std::shared_ptr<SharedPrefsSettingsRepository> settings =
      std::make_shared<SharedPrefsSettingsRepository>(
          std::make_shared<KeyValueStore>(home.root() / "settings.json", time));
  std::shared_ptr<testing::FakeLocalNotification> notifications =
      std::make_shared<testing::FakeLocalNotification>();
  std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
  Observable<TrackingStatus> status{TrackingStatus::stopped};
  // backAfter() raises the serial with each return, so two absences of the same length are still
  // different values.
  Observable<InputReturn> returns;
  std::shared_ptr<BreakReminderController> controller;
  bool fullscreen = false;
  // Input came back after `away` without any, the session running on.
  void backAfter(Duration away) { returns.set({returns.get().serial + 1, away}); }
};

TEST_F(BreakReminderControllerTest, EyeRestRemindsEveryIntervalAndCountsTheLookAwayDown) {
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  create(ReminderMode::eyeRest);
  englishTexts();
  status.set(TrackingStatus::running);
  time.advance(seconds(59));
  EXPECT_TRUE(notifications->shown.empty());
  time.advance(seconds(1));
  EXPECT_EQ(titles(), std::vector<std::string>{"Rest your eyes"});
  EXPECT_EQ(sound->plays, 1);
  // Read at the moment of the reminder, so it starts with 20. The 21 seconds after it give 19 down
  // to 1, then 0 twice: 22 readings, the last one showing that the countdown rests at zero.
  std::vector<int> countdown{controller->eyeRestCountdown().get()};
  for (int i = 0; i < 21; ++i) {
    time.advance(seconds(1));
    countdown.push_back(controller->eyeRestCountdown().get());
  }
  std::vector<int> expected;
  for (int s = 20; s >= 1; --s) expected.push_back(s);
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(countdown, expected);
  // 21 + 39 seconds make one minute since the reminder: the interval counts from the reminder, not
  // from the end of the look-away.
  time.advance(seconds(39));
  EXPECT_EQ(notifications->shown.size(), 2u) << "a full interval later, again";
}

TEST_F(BreakReminderControllerTest, PomodoroAlternatesFocusAndBreak) {
  create(ReminderMode::pomodoro);
  englishTexts();
  status.set(TrackingStatus::running);
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work);
  // No lengths are stored in this test, so 25 and 5 minutes are the defaults.
  EXPECT_EQ(controller->phaseLeft(), minutes(25));
  EXPECT_TRUE(notifications->shown.empty()) << "no notification when the cycle starts";
  time.advance(minutes(10));
  EXPECT_EQ(controller->phaseLeft(), minutes(15));
  time.advance(minutes(15));
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::breakTime);
  EXPECT_EQ(controller->phaseLeft(), minutes(5)) << "the break's own time";
  time.advance(minutes(5));
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Break time", "Back to work"}));
  EXPECT_EQ(sound->plays, 2);
  status.set(TrackingStatus::stopped);
  // With no phase running there is no time left to give, which is an empty value and not zero.
  EXPECT_EQ(controller->phaseLeft(), std::nullopt);
}

TEST_F(BreakReminderControllerTest, AnAutoPauseStopsTheCycleAndResumingStartsItAfresh) {
  create(ReminderMode::pomodoro);
  status.set(TrackingStatus::running);
  time.advance(minutes(20));
  status.set(TrackingStatus::paused);
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::none);
  // The phase alone could read none while a timer still ran on; no timer may be left to fire
  // during the pause.
  EXPECT_EQ(time.activeTimers(), 0u);
  time.advance(minutes(10));
  status.set(TrackingStatus::running);
  // Had the cycle gone on from where it was, the 5 minutes left of the first focus phase would
  // have ended long before this.
  time.advance(minutes(24));
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work) << "a full focus phase again";
  time.advance(minutes(1));
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::breakTime);
}

TEST_F(BreakReminderControllerTest, AnAbsenceAsLongAsTheBreakDueIsThatBreak) {
  struct Case {
    const char* name;
    ReminderMode mode;
    Duration before;  // from the start of the schedule to the return
    Duration away;
    Duration nextReminder;  // from the return
    bool absenceRestartsFocus = true;
  };
  // Eye rest every 20 min (20 s away is a rest); Pomodoro 25 min + 5 min.
  const Case cases[] = {
      {"eyes rested 20 s", ReminderMode::eyeRest, minutes(15), seconds(20), minutes(20)},
      {"away 19 s, not a rest", ReminderMode::eyeRest, minutes(15), seconds(19), minutes(5)},
      {"focus broken by 5 min away", ReminderMode::pomodoro, minutes(10), minutes(5), minutes(25)},
      {"4 min away, focus goes on", ReminderMode::pomodoro, minutes(10), minutes(4), minutes(15)},
      {"the old way kept: focus goes on", ReminderMode::pomodoro, minutes(10), minutes(5),
       minutes(15), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round ended with the status running. Stopping before the new controller exists
    // makes the later `running` a change that it notices.
    status.set(TrackingStatus::stopped);
    notifications->shown.clear();
    runUntilComplete(settings->setPomodoroAbsenceRestarts(c.absenceRestartsFocus));
    create(c.mode);
    englishTexts();
    status.set(TrackingStatus::running);
    time.advance(c.before);
    // This just reports the absence and moves no clock, so `before` already includes the time
    // away.
    backAfter(c.away);
    time.advance(c.nextReminder - seconds(1));
    EXPECT_TRUE(notifications->shown.empty()) << "no reminder right after the return";
    time.advance(seconds(1));
    EXPECT_EQ(notifications->shown.size(), 1u);
    // Ends this round's controller, so that it cannot add a reminder to the next round's count.
    controller->close();
  }
}

TEST_F(BreakReminderControllerTest,
       AReminderDueDuringAFullScreenWindowOrDoNotDisturbWaitsForItsEnd) {
  struct Case {
    const char* name;
    ReminderMode mode;
    bool byFullscreen;  // else the desktop's do-not-disturb
    Duration due;       // from the start of the schedule
    const char* title;
    Duration next;  // the following reminder, from the end of the hold
  };
  const Case cases[] = {
      {"eye rest, full screen", ReminderMode::eyeRest, true, minutes(20), "Rest your eyes",
       minutes(20)},
      {"eye rest, do not disturb", ReminderMode::eyeRest, false, minutes(20), "Rest your eyes",
       minutes(20)},
      {"focus over, full screen", ReminderMode::pomodoro, true, minutes(25), "Break time",
       minutes(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    status.set(TrackingStatus::stopped);
    notifications->shown.clear();
    sound->plays = 0;
    create(c.mode);
    englishTexts();
    status.set(TrackingStatus::running);
    // The hold begins a minute before the reminder is due. For the eye rest it lasts from minute
    // 19 to 59, past the reminder at 20 and the time of a second one at 40.
    time.advance(c.due - minutes(1));
    (c.byFullscreen ? fullscreen : notifications->quiet) = true;
    time.advance(minutes(40));  // two eye-rest intervals, a whole Pomodoro cycle
    EXPECT_TRUE(notifications->shown.empty());
    EXPECT_EQ(sound->plays, 0) << "the sound waits too";
    (c.byFullscreen ? fullscreen : notifications->quiet) = false;
    // The end of a hold is found by looking again after kHoldRecheck, so a waiting reminder may
    // come up to that much late; one such step must be enough.
    time.advance(BreakReminderController::kHoldRecheck);
    EXPECT_EQ(titles(), std::vector<std::string>{c.title}) << "one reminder, not one per miss";
    EXPECT_EQ(sound->plays, 1);
    // Counted from the reminder as shown, not from when it was due: the Pomodoro break gets its
    // whole 5 minutes although the focus phase was over long before.
    time.advance(c.next - seconds(1));
    EXPECT_EQ(notifications->shown.size(), 1u);
    time.advance(seconds(1));
    EXPECT_EQ(notifications->shown.size(), 2u) << "the cycle runs on from the reminder";
    controller->close();
  }
}

TEST_F(BreakReminderControllerTest, AReminderWaitingForAHoldIsDroppedByAStopOrAnAbsence) {
  create(ReminderMode::eyeRest);
  englishTexts();
  status.set(TrackingStatus::running);
  fullscreen = true;
  // Due at 20 minutes, the reminder has been waiting for one when the pause comes.
  time.advance(minutes(21));
  status.set(TrackingStatus::paused);
  fullscreen = false;
  time.advance(minutes(5));
  EXPECT_TRUE(notifications->shown.empty()) << "nothing is tracked: no reminder";
  // The look for the hold's end has to stop with the pause as well, not just the schedule.
  EXPECT_EQ(time.activeTimers(), 0u);

  status.set(TrackingStatus::running);
  fullscreen = true;
  time.advance(minutes(21));
  // Thirty seconds are more than the 20 of an eye rest, so the waiting reminder is dropped and a
  // full interval starts at the return.
  backAfter(seconds(30));  // away from the presentation: the eyes rested
  fullscreen = false;
  time.advance(minutes(20) - seconds(1));
  EXPECT_TRUE(notifications->shown.empty());
  time.advance(seconds(1));
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST_F(BreakReminderControllerTest, SwitchingOffWhileRunningCancelsEverything) {
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  create(ReminderMode::eyeRest);
  status.set(TrackingStatus::running);
  time.advance(minutes(1) + seconds(3));
  // Three seconds into the look-away: 20 - 3 = 17. The switch-off below thus meets a countdown in
  // progress as well as a schedule.
  EXPECT_EQ(controller->eyeRestCountdown().get(), 17);
  runUntilComplete(settings->setReminderMode(ReminderMode::off));
  // Called after the mode is stored, so that it finds the new one; it must end both the countdown
  // and the coming reminder.
  runUntilComplete(controller->applySettingsChange());
  EXPECT_EQ(controller->eyeRestCountdown().get(), 0);
  EXPECT_EQ(time.activeTimers(), 0u);
}

TEST_F(BreakReminderControllerTest, BeforeAnyTextsARemindersOnlyPlaysTheSound) {
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  create(ReminderMode::eyeRest);
  status.set(TrackingStatus::running);
  // The reminder comes due as usual, but without a setMessages() call there is nothing to write in
  // a notification.
  time.advance(minutes(1));
  EXPECT_TRUE(notifications->shown.empty());
  EXPECT_EQ(sound->plays, 1);
}

TEST_F(BreakReminderControllerTest, OnlyLaterStatusChangesCountAndCloseReleasesTheSound) {
  status.set(TrackingStatus::running);  // before the controller exists
  create(ReminderMode::pomodoro);
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::none);
  // The status was running before the controller came, so it has to leave that state for the next
  // `running` to count as a start.
  status.set(TrackingStatus::stopped);
  status.set(TrackingStatus::running);
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work);
  controller->close();
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::none);
  // The fixture still holds the sound; close() itself must dispose of it, not the end of the last
  // reference.
  EXPECT_TRUE(sound->disposed);
}

// The break screen as the controller drives it: what it was asked to show,
// each second it was told, and the answer the person would give.
class RecordingBreakScreen final : public BreakScreen {
 public:
  // Starts lefts afresh, so it holds the seconds of the latest break, while shown gathers all of
  // them. The callback stays after hide(), so a test can also send an answer that no button
  // offers.
  void show(const BreakScreenContent& content, std::function<void(BreakAnswer)> answered) override {
    shown.push_back(content);
    answer = std::move(answered);
    visible = true;
    lefts.clear();
  }
  void showLeft(Duration left) override { lefts.push_back(wholeSeconds(left)); }
  void hide() override { visible = false; }
  std::vector<BreakScreenContent> shown;
  std::vector<std::int64_t> lefts;
  std::function<void(BreakAnswer)> answer;
  bool visible = false;
};

class BreakScreenTest : public BreakReminderControllerTest {
 protected:
  // Display and policy are stored before the controller is built, and the screen is handed over
  // before the status turns to running, so the first break already finds it. The default policy
  // gives two postpones a day and allows a skip.
  void onScreen(ReminderMode mode, BreakPolicy policy = {}) {
    runUntilComplete(settings->setBreakDisplay(BreakDisplay::screen));
    runUntilComplete(settings->setBreakPolicy(policy));
    create(mode);
    englishTexts();
    controller->setBreakScreen(screen);
    status.set(TrackingStatus::running);
  }
  std::shared_ptr<RecordingBreakScreen> screen = std::make_shared<RecordingBreakScreen>();
};

TEST_F(BreakScreenTest, TheLookAwayCountsDownOnScreenAndGoesAtItsEndWithTheSound) {
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  onScreen(ReminderMode::eyeRest);
  time.advance(minutes(1));
  ASSERT_EQ(screen->shown.size(), 1u);
  EXPECT_TRUE(notifications->shown.empty()) << "the screen instead of a notification";
  const auto& content = screen->shown[0];
  EXPECT_EQ(content.kind, BreakKind::lookAway);
  EXPECT_EQ(content.length, seconds(20));
  // Read as: may postpone, two postpones left, may skip.
  EXPECT_EQ(content.choices, (BreakChoices{true, 2, true}));
  EXPECT_FALSE(content.exercise) << "looking away is the exercise";
  EXPECT_EQ(sound->plays, 1);
  // Each round compares first and then moves one second, so the checks see 20 down to 2. The
  // second after the loop takes the break from 1 to its end.
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(controller->eyeRestCountdown().get(), screen->lefts.back())
        << "the main screen says what the break screen says";
    EXPECT_EQ(controller->breakSecondsLeft().get(), screen->lefts.back());
    time.advance(seconds(1));
  }
  time.advance(seconds(1));
  EXPECT_EQ(controller->eyeRestCountdown().get(), 0);
  std::vector<std::int64_t> expected;
  for (std::int64_t left = 20; left >= 1; --left) expected.push_back(left);
  EXPECT_EQ(screen->lefts, expected) << "once a second, never zero on screen";
  EXPECT_FALSE(screen->visible);
  // One play when the break appeared and one when it ran out.
  EXPECT_EQ(sound->plays, 2) << "the end of the break chimes";
  EXPECT_FALSE(controller->breakOnScreen());
}

TEST_F(BreakScreenTest, PostponingMovesTheBreakFiveMinutesAFewTimesADayAndSkipEndsIt) {
  runUntilComplete(settings->setEyeRestInterval(minutes(20)));
  onScreen(ReminderMode::eyeRest);
  time.advance(minutes(20));
  ASSERT_EQ(screen->shown.size(), 1u);
  screen->answer(BreakAnswer::postpone);
  EXPECT_FALSE(screen->visible);
  time.advance(minutes(5) - seconds(1));
  EXPECT_EQ(screen->shown.size(), 1u);
  time.advance(seconds(1));
  ASSERT_EQ(screen->shown.size(), 2u) << "the same break, five minutes later";
  EXPECT_EQ(screen->shown[1].choices, (BreakChoices{true, 1, true}));
  screen->answer(BreakAnswer::postpone);
  time.advance(minutes(5));
  ASSERT_EQ(screen->shown.size(), 3u);
  EXPECT_EQ(screen->shown[2].choices, (BreakChoices{false, 0, true})) << "none left today";
  // Sent although the choices no longer offer it: the controller itself has to refuse, and the
  // break stays on.
  screen->answer(BreakAnswer::postpone);
  EXPECT_TRUE(screen->visible) << "a postpone beyond the day's is refused";
  screen->answer(BreakAnswer::skip);
  EXPECT_FALSE(screen->visible);
  time.advance(minutes(20));
  ASSERT_EQ(screen->shown.size(), 4u) << "the schedule runs on";
  // The allowance belongs to the day, not to the break, so a fresh break does not bring it back.
  EXPECT_EQ(screen->shown[3].choices.postponesLeft, 0);
  // A new day, a new allowance.
  time.advance(std::chrono::hours(24));
  // Twenty-four hours are 72 intervals of 20 minutes, so a break is on screen at this very moment.
  // It is skipped, and the next one shows the new day's two postpones.
  screen->answer(BreakAnswer::skip);
  time.advance(minutes(20));
  EXPECT_EQ(screen->shown.back().choices.postponesLeft, 2);
}

TEST_F(BreakScreenTest, AStrictBreakOffersNothingAndNoAnswerEndsIt) {
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  // The policy allows two postpones and a skip, but it is strict too, and strict wins: the choices
  // come out empty.
  onScreen(ReminderMode::eyeRest, BreakPolicy{2, true, true});
  time.advance(minutes(1));
  ASSERT_EQ(screen->shown.size(), 1u);
  EXPECT_TRUE(screen->shown[0].strict);
  EXPECT_EQ(screen->shown[0].choices, BreakChoices{});
  // Both answers are sent directly, as if buttons were there, and must be ignored.
  for (auto answer : {BreakAnswer::postpone, BreakAnswer::skip}) screen->answer(answer);
  EXPECT_TRUE(screen->visible);
  time.advance(seconds(20));
  EXPECT_FALSE(screen->visible) << "only its end ends it";
}

TEST_F(BreakScreenTest, APomodoroBreakOffersExercisesInTurnAndGoesWithTheStop) {
  runUntilComplete(settings->setPomodoroWork(minutes(25)));
  runUntilComplete(settings->setPomodoroBreak(minutes(5)));
  onScreen(ReminderMode::pomodoro);
  time.advance(minutes(25));
  ASSERT_EQ(screen->shown.size(), 1u);
  EXPECT_EQ(screen->shown[0].kind, BreakKind::pomodoro);
  EXPECT_EQ(screen->shown[0].length, minutes(5));
  ASSERT_TRUE(screen->shown[0].exercise);
  // 2:00.3 of the 5 minutes are over and 2:59.7 remain, which phaseLeft() gives as 3 minutes: a
  // started second counts whole. The screen was last told at 2:00, when 180 seconds were left, so
  // the two figures agree.
  time.advance(minutes(2) + std::chrono::milliseconds(300));
  EXPECT_EQ(controller->phaseLeft(), minutes(3)) << "the figure the break screen shows";
  EXPECT_EQ(screen->lefts.back(), 180);
  // Takes off the 300 milliseconds again, so the clock stands exactly at the end of the break.
  time.advance(minutes(3) - std::chrono::milliseconds(300));
  EXPECT_FALSE(screen->visible) << "back to work";
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work);
  EXPECT_TRUE(notifications->shown.empty());
  time.advance(minutes(25));
  ASSERT_EQ(screen->shown.size(), 2u);
  ASSERT_TRUE(screen->shown[1].exercise);
  EXPECT_NE(*screen->shown[1].exercise, *screen->shown[0].exercise) << "never twice in a row";
  // The skip starts a full focus phase at once, and the next break therefore comes 25 minutes from
  // here.
  screen->answer(BreakAnswer::skip);
  EXPECT_EQ(controller->phase().get(), PomodoroPhase::work) << "a skipped break: focus again";
  time.advance(minutes(25));
  ASSERT_EQ(screen->shown.size(), 3u);
  status.set(TrackingStatus::stopped);
  EXPECT_FALSE(screen->visible) << "stopping ends the break on screen";
}

TEST(BreakRulesTest, TheButtonsFollowThePolicyAndTheDaysPostpones) {
  struct Case {
    BreakPolicy policy;
    int postponed;
    BreakChoices expected;
  };
  // Two a day with two used leaves none, but the skip stays. Nine a day count as five, so one used
  // leaves four. The last policy is strict and offers nothing, whatever its other values.
  const Case cases[] = {
      {{2, true, false}, 0, {true, 2, true}},    {{2, true, false}, 2, {false, 0, true}},
      {{0, false, false}, 0, {false, 0, false}}, {{9, true, false}, 1, {true, 4, true}},
      {{5, true, true}, 0, {false, 0, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(breakChoices(c.policy, c.postponed), c.expected)
        << c.policy.postponesPerDay << " a day, " << c.postponed << " used";
  }
  const auto count = breakExercises().size();
  EXPECT_GE(count, 12u);
  // Empty for the first call, since no exercise has been shown yet.
  std::optional<std::size_t> previous;
  std::set<std::size_t> seen;
  // Two full turns, so the step from the last exercise back to the first is covered as well.
  for (std::size_t i = 0; i < 2 * count; ++i) {
    const auto next = nextExercise(previous, count);
    EXPECT_NE(std::optional(next), previous);
    seen.insert(next);
    previous = next;
  }
  EXPECT_EQ(seen.size(), count) << "every exercise in its turn";
  std::set<std::string> areas;
  for (const auto& exercise : breakExercises()) {
    areas.insert(exercise.area);
    for (const auto* words : {&exercise.english, &exercise.french})
      EXPECT_FALSE(words->title.empty() || words->first.empty() || words->second.empty());
  }
  // Compared as sets: each area needs at least one exercise and no other area may appear, while
  // the order of the exercises is free.
  EXPECT_EQ(areas,
            (std::set<std::string>{"back", "eyes", "neck", "shoulders", "standing", "wrists"}));
}

TEST(BreakScheduleTest, ARestBreakDueWithinAMinuteOfAMicroBreakTakesItsPlace) {
  const BreakTimes times;  // a micro-break every 10 min, a rest break every 50
  struct Case {
    Duration sinceMicro, sinceRest;
    NextBreak expected;
  };
  // A micro-break is due after 10 minutes less sinceMicro, a rest break after 50 less sinceRest.
  // With 39:30 since the last rest, that one is due in 10:30, half a minute after the micro-break,
  // so it comes alone and at its own later time. With 38:00 it is due in 12 minutes, too far off,
  // and the micro-break stays. Twelve minutes since a micro-break give zero, not minus two.
  const Case cases[] = {
      {minutes(0), minutes(0), {BreakKind::micro, minutes(10)}},
      {minutes(0), minutes(40), {BreakKind::rest, minutes(10)}},  // both due at once
      {minutes(0), minutes(39) + seconds(30), {BreakKind::rest, minutes(10) + seconds(30)}},
      {minutes(0), minutes(38), {BreakKind::micro, minutes(10)}},   // two minutes apart
      {minutes(12), minutes(20), {BreakKind::micro, Duration(0)}},  // overdue: now
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextBreak(c.sinceMicro, c.sinceRest, times), c.expected)
        << wholeSeconds(c.sinceMicro) << " s, " << wholeSeconds(c.sinceRest) << " s";
  }
}

TEST_F(BreakScreenTest, MicroBreaksEveryTenMinutesARestBreakAtFiftyAndAnAbsenceCountsAsOne) {
  onScreen(ReminderMode::breaks);
  // A round takes 10 minutes and the 30 seconds of the break, so four take 42 minutes, and the 8
  // after the loop reach 50 since the start. The rest break is due then, while a fifth micro-break
  // would come at 52.
  for (int micro = 1; micro <= 4; ++micro) {
    time.advance(minutes(10));
    ASSERT_EQ(screen->shown.size(), static_cast<std::size_t>(micro));
    EXPECT_EQ(screen->shown.back().kind, BreakKind::micro);
    EXPECT_EQ(screen->shown.back().length, seconds(30));
    EXPECT_TRUE(screen->shown.back().exercise) << "something to do";
    time.advance(seconds(30));
    EXPECT_FALSE(screen->visible) << "over after its 30 seconds; the next counts from here";
  }
  // Fifty minutes of work since the start, less the four half minutes: the
  // rest break due with the fifth micro-break is the one shown.
  time.advance(minutes(8));
  ASSERT_EQ(screen->shown.size(), 5u);
  EXPECT_EQ(screen->shown.back().kind, BreakKind::rest);
  EXPECT_EQ(screen->shown.back().length, minutes(10));
  // All of its ten minutes are left, so the rest break has appeared just now and not earlier.
  EXPECT_EQ(controller->phaseLeft(), minutes(10));
  screen->answer(BreakAnswer::skip);
  // Away for a minute (longer than a micro-break): that was the next one.
  time.advance(minutes(9));
  backAfter(minutes(1));
  // Without the absence a break would have been due one minute after the return. The minute away
  // is more than the 30 seconds of a micro-break, so a full 10 minutes run from the return
  // instead.
  time.advance(minutes(9) + seconds(59));
  EXPECT_EQ(screen->shown.size(), 5u) << "the absence was the micro-break";
  time.advance(seconds(1));
  ASSERT_EQ(screen->shown.size(), 6u);
  EXPECT_EQ(screen->shown.back().kind, BreakKind::micro);
}

TEST_F(BreakReminderControllerTest, MicroAndRestBreaksNotifyByName) {
  create(ReminderMode::breaks);
  englishTexts();
  status.set(TrackingStatus::running);
  // Micro-breaks come at 10, 20, 30 and 40 minutes. At 50 the rest break stands alone, with no
  // micro-break notified beside it.
  time.advance(minutes(50));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Micro-break", "Micro-break", "Micro-break",
                                                "Micro-break", "Rest break"}));
}

class RecordingOutcomes final : public BreakOutcomes {
 public:
  // Keeps the outcomes in the order they came and leaves out the time.
  async::Task<void> record(BreakKind kind, BreakOutcome outcome, LocalDateTime) override {
    kept.emplace_back(kind, outcome);
    return async::completedTask();
  }
  // Gives back `today` whatever the range, so a test fills that in to play the part of outcomes
  // kept earlier.
  async::Task<BreakCounts> countsBetween(LocalDateTime, LocalDateTime) override {
    return async::completedTask(today);
  }
  std::vector<std::pair<BreakKind, BreakOutcome>> kept;
  BreakCounts today;
};

TEST_F(BreakScreenTest, EachBreaksOutcomeIsKept) {
  auto outcomes = std::make_shared<RecordingOutcomes>();
  runUntilComplete(settings->setEyeRestInterval(minutes(20)));
  onScreen(ReminderMode::eyeRest);
  controller->setOutcomes(outcomes);
  std::vector<std::pair<bool, bool>> accounted;  // on break, counted as work
  controller->setBreakAccounting([&accounted](bool onBreak, bool countAsWork) {
    accounted.emplace_back(onBreak, countAsWork);
  });
  time.advance(minutes(20) + seconds(20));  // taken to its end
  // The eye rest counts from the start of the last break, 20 seconds ago, so this lands exactly on
  // the next one, at minute 40.
  time.advance(minutes(20) - seconds(20));
  screen->answer(BreakAnswer::postpone);
  time.advance(minutes(5));
  screen->answer(BreakAnswer::skip);
  // No break is on screen here; the absence alone is long enough to be kept as a look-away.
  backAfter(seconds(25));  // away longer than a look-away
  using O = BreakOutcome;
  EXPECT_EQ(outcomes->kept, (std::vector<std::pair<BreakKind, BreakOutcome>>{
                                {BreakKind::lookAway, O::taken},
                                {BreakKind::lookAway, O::postponed},
                                {BreakKind::lookAway, O::skipped},
                                {BreakKind::lookAway, O::takenByAbsence}}));
  // The session is told: taken, the break was idle; postponed or skipped,
  // its seconds were work.
  EXPECT_EQ(accounted, (std::vector<std::pair<bool, bool>>{{true, false},
                                                           {false, false},
                                                           {true, false},
                                                           {false, true},
                                                           {true, false},
                                                           {false, true}}));
}

// Postponed twice already today, in an earlier run: none left now.
TEST_F(BreakScreenTest, TheDaysPostponesAreCountedFromWhatWasKept) {
  auto outcomes = std::make_shared<RecordingOutcomes>();
  // Filled in before the controller is given the outcomes, so that it cannot read a zero first.
  outcomes->today.postponed = 2;
  runUntilComplete(settings->setBreakDisplay(BreakDisplay::screen));
  runUntilComplete(settings->setEyeRestInterval(minutes(1)));
  // Built step by step here because onScreen() ends by starting the tracking, and the outcomes
  // have to be in place before that.
  create(ReminderMode::eyeRest);
  controller->setOutcomes(outcomes);
  // Waited for before the first break comes, since the kept postpones must be known when its
  // choices are worked out.
  runUntilComplete(controller->applySettingsChange());
  controller->setBreakScreen(screen);
  status.set(TrackingStatus::running);
  time.advance(minutes(1));
  ASSERT_EQ(screen->shown.size(), 1u);
  // Both postpones of the default policy are used up, and the skip is still offered.
  EXPECT_EQ(screen->shown[0].choices, (BreakChoices{false, 0, true}));
}

}  // namespace
}  // namespace vimo
