#include "app/features/time_tracking/presentation/tracking_controller.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/async/run_until_complete.h"
#include "app/database/target_relinks.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/settings/presentation/settings_controller.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "tests/fakes/fake_idle_detector.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_sleep_inhibitor.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/fault_injecting_file_system.h"
#include "tests/fakes/gated_session_repository.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using Status = TrackingStatus;

// The real settings file and a real SQLite database; the clock, the timers, the
// idle source and the notifications are fakes the test drives second by second.
class TrackingControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = home.root();
    reopen();
  }

  // A new process: everything is rebuilt from the files on disk.
  void reopen() {
    if (controller) controller->close();
    controller.reset();
    disk = std::make_shared<testing::FaultInjectingFileSystem>();
    store = std::make_shared<KeyValueStore>(
        folder / "settings.json", time, [](const std::string&) {}, disk);
    settings = std::make_shared<SharedPrefsSettingsRepository>(store);
    checkpoints = std::make_shared<SharedPrefsSessionCheckpointStore>(store);
    const auto path = folder / "vimovimo.sqlite";
    database = std::make_shared<db::AppDatabase>([path] { return path; });
    realSessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    sessions = std::make_shared<testing::GatedSessionRepository>(realSessions);
  }

  void create(TrackingRefusal refusal = TrackingRefusal::none) {
    controller = std::make_shared<TrackingController>(TrackingController::Dependencies{
        std::make_shared<SaveWorkSession>(sessions),
        std::make_shared<GetTodayActiveDuration>(sessions, time), idle, settings, notifications,
        checkpoints, sleepLock, &time, &time, refusal, sessions});
    controller->onInit();
    settle();
  }

  // Runs the loop until every queued operation and database reply is through.
  void settle() {
    for (int i = 0; i < 100000 && controller && !controller->isSettled(); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    async::drainMainLoop();
  }

  void run(async::Task<void> task) {
    runUntilComplete(task);
    settle();
  }

  // Lets `length` pass one second at a time, as the real loop would.
  void pass(Duration length) {
    for (Duration done(0); done < length; done += seconds(1)) {
      time.advance(std::min<Duration>(seconds(1), length - done));
      settle();
    }
  }

  std::vector<WorkSession> stored() {
    return runUntilComplete(realSessions->sessionsBetween(
        LocalDateTime::fromMillisecondsSinceEpoch(0), time.now() + hours(48)));
  }

  // Runs `start` and the loop until its save reaches the held repository (the
  // checkpoint is written on the settings writer's thread first).
  template <class Start>
  auto untilTheSaveIsHeld(Start start) {
    const int calls = sessions->saveCalls;
    auto task = start();
    for (int i = 0; i < 1000 && sessions->saveCalls == calls; ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    return task;
  }

  // At a 60 s idle threshold, tracking project 4 from 9:00:00: input until
  // 9:01:40, none for ten minutes (the absence began at 9:00:41), then input
  // again, `back` long.
  void tenMinutesAwayOnProjectFour(Duration back) {
    run(settings->setIdleThreshold(seconds(60)));
    create();
    run(controller->playTarget(4, std::nullopt));
    pass(seconds(100));
    idle->seconds = 60;
    pass(minutes(10) + seconds(1));
    idle->seconds = 0;
    pass(back);
  }

  void expectState(Status status, Duration active, Duration idleTime) {
    EXPECT_EQ(controller->status().get(), status);
    EXPECT_EQ(controller->elapsed().get(), active);
    EXPECT_EQ(controller->idle().get(), idleTime);
  }

  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::TempHome home;
  std::filesystem::path folder;  // where this "machine" keeps its files
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9, 0)};
  std::shared_ptr<testing::FaultInjectingFileSystem> disk;
  std::shared_ptr<KeyValueStore> store;
  std::shared_ptr<SharedPrefsSettingsRepository> settings;
  std::shared_ptr<SharedPrefsSessionCheckpointStore> checkpoints;
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> realSessions;
  std::shared_ptr<testing::GatedSessionRepository> sessions;
  std::shared_ptr<testing::FakeIdleDetector> idle = std::make_shared<testing::FakeIdleDetector>();
  std::shared_ptr<testing::FakeLocalNotification> notifications =
      std::make_shared<testing::FakeLocalNotification>();
  std::shared_ptr<testing::FakeSleepInhibitor> sleepLock =
      std::make_shared<testing::FakeSleepInhibitor>();
  std::shared_ptr<TrackingController> controller;
};

TEST_F(TrackingControllerTest, PausesAtTheThresholdNotASecondBefore) {
  run(settings->setIdleThreshold(seconds(300)));
  create();
  run(controller->toggle());
  pass(seconds(400));
  expectState(Status::running, seconds(400), seconds(0));

  idle->seconds = 299.9;
  pass(seconds(1));
  expectState(Status::running, seconds(401), seconds(0));

  idle->seconds = 300.0;
  pass(seconds(1));
  expectState(Status::paused, seconds(102), seconds(300));

  idle->seconds = 0.5;
  pass(seconds(3));
  expectState(Status::running, seconds(104), seconds(301));
}

TEST_F(TrackingControllerTest, ALockPausesWithoutMovingEarlierTime) {
  create();
  run(controller->toggle());
  pass(seconds(60));
  time.advance(milliseconds(500));
  idle->power.emit(PowerEvent::screenLocked);
  pass(seconds(1));
  // The second before the lock was active; nothing earlier moves.
  expectState(Status::paused, seconds(61), seconds(0));
  pass(seconds(29));
  idle->power.emit(PowerEvent::screenUnlocked);
  pass(seconds(1));
  expectState(Status::running, seconds(61), seconds(30));
  pass(seconds(9));
  expectState(Status::running, seconds(70), seconds(30));
  EXPECT_EQ(idle->power.listens, 1);
}

// A break on the break screen is idle time of a session that runs on: the
// status stays running (the reminders' schedule runs with it), no question is
// asked about it afterwards; skipped, it gives its time back to the work.
TEST_F(TrackingControllerTest, ABreakOnScreenIsIdleTimeUnlessItIsSkipped) {
  run(settings->setAwayQuestionAfter(seconds(20)));
  create();
  run(controller->toggle());
  pass(seconds(60));
  controller->setOnBreak(true);
  pass(seconds(30));
  expectState(Status::running, seconds(60), seconds(30));
  controller->setOnBreak(false);
  pass(seconds(10));
  expectState(Status::running, seconds(70), seconds(30));
  EXPECT_FALSE(controller->awayQuestion().get()) << "a break is asked for, not asked about";

  controller->setOnBreak(true);
  pass(seconds(12));
  controller->setOnBreak(false, true);  // skipped after 12 s
  expectState(Status::running, seconds(82), seconds(30));
  pass(seconds(8));
  expectState(Status::running, seconds(90), seconds(30));
}

// A laptop closed for the night: whether logind's announcement arrived, and
// whether a tick ran between it and the sleep, the night is idle, never work.
TEST_F(TrackingControllerTest, TimeAsleepIsNeverCountedAsWork) {
  struct Case {
    const char* name;
    bool announced;          // logind sent PrepareForSleep(true) and (false)
    bool tickBeforeSuspend;  // a tick ran between the announcement and the sleep
    Duration expectedActive;
    Duration expectedIdle;
  };
  const Case cases[] = {
      {"announced, no tick before the sleep", true, false, seconds(10) + milliseconds(500),
       hours(8) + milliseconds(500)},
      {"announced, a tick before the sleep", true, true, seconds(10) + milliseconds(500),
       hours(8) + seconds(1) + milliseconds(500)},
      {"never announced", false, false, seconds(11), hours(8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    time.setNow(LocalDateTime::local(2026, 12, 15, 9, 0));
    create();
    run(controller->toggle());
    pass(seconds(10));
    time.advance(milliseconds(500));
    if (c.announced) {
      idle->power.emit(PowerEvent::willSleep);
      settle();
      // Accounted up to the announcement and paused at once, before any tick.
      expectState(Status::paused, seconds(10) + milliseconds(500), seconds(0));
      EXPECT_FALSE(sleepLock->held) << "the lock is let go once the session is safe";
    }
    if (c.tickBeforeSuspend) pass(seconds(1));
    time.suspend(hours(8));
    if (c.announced) idle->power.emit(PowerEvent::didWake);
    settle();
    EXPECT_EQ(sleepLock->held, true) << "taken again after waking";
    pass(seconds(1));
    EXPECT_EQ(controller->status().get(), Status::running);
    EXPECT_EQ(controller->elapsed().get(), c.expectedActive);
    EXPECT_EQ(controller->idle().get(), c.expectedIdle);
    run(controller->stop());
    EXPECT_FALSE(sleepLock->held);
  }
}

// logind announced the sleep but never the wake (a resume it did not report,
// a session manager that crashed): the pause must not last the rest of the day.
TEST_F(TrackingControllerTest, AWakeNeverAnnouncedEndsThePauseOnWakingOrOnInput) {
  struct Case {
    const char* name;
    Duration asleep;  // zero: the machine never went to sleep
    Duration expectedActive;
    Duration expectedIdle;
  };
  const Case cases[] = {
      // Paused from the announcement; running at the first tick after waking,
      // which the clocks show.
      {"slept an hour", hours(1), seconds(10) + seconds(29), hours(1) + seconds(1)},
      // Typing throughout: running again once the machine has had time to
      // sleep and has not.
      {"never slept", Duration(0), seconds(10) + seconds(19), seconds(11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    create();
    run(controller->toggle());
    pass(seconds(10));
    idle->power.emit(PowerEvent::willSleep);
    settle();
    EXPECT_EQ(controller->status().get(), Status::paused);
    if (c.asleep > Duration(0)) time.suspend(c.asleep);
    pass(seconds(30));  // input all along: the idle source reports 0 s
    EXPECT_EQ(controller->status().get(), Status::running);
    run(controller->stop());
    const auto sessions = stored();
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(sessions.back().active, c.expectedActive);
    EXPECT_EQ(sessions.back().idle, c.expectedIdle);
  }
}

// Stopped overnight: TODAY turns to the new day soon after midnight, also when
// the machine slept through it (timers stand still while it sleeps).
TEST_F(TrackingControllerTest, StoppedOverNightTodaysTotalTurnsToTheNewDay) {
  for (const bool asleep : {false, true}) {
    SCOPED_TRACE(asleep);
    time.setNow(LocalDateTime::local(2026, 12, 15, 22, 0));
    folder = home.root() / (asleep ? "asleep" : "awake");
    reopen();
    create();
    run(controller->toggle());
    pass(minutes(5));
    run(controller->toggle());
    EXPECT_EQ(controller->todayBase().get(), minutes(5));
    if (asleep) {
      time.suspend(hours(10));  // closed at 22:05, opened at 08:05
      pass(minutes(1));
    } else {
      pass(hours(2));
    }
    // The new day's total comes back from the database worker.
    for (int i = 0; i < 500 && controller->todayBase().get() != Duration(0); ++i) {
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(2'000);
    }
    EXPECT_EQ(controller->todayBase().get(), Duration(0)) << "a new day, nothing stored yet";
  }
}

TEST_F(TrackingControllerTest, MovingTheWallClockAddsOrRemovesNoTime) {
  create();
  run(controller->toggle());
  pass(seconds(30));
  time.setNow(time.now() + hours(1));  // NTP or the user moves the clock
  pass(seconds(30));
  time.setNow(time.now() - hours(2));
  pass(seconds(30));
  expectState(Status::running, seconds(90), seconds(0));
  run(controller->stop());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].active, seconds(90));
  EXPECT_GE(*stored()[0].endedAt - stored()[0].startedAt, seconds(90));
}

TEST_F(TrackingControllerTest, AClockSetBackAcrossMidnightStoresNoNegativeSession) {
  time.setNow(LocalDateTime::local(2026, 12, 16, 0, 0, 30));
  create();
  run(controller->toggle());
  pass(seconds(10));
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 59, 50));
  pass(seconds(5));
  run(controller->stop());
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].startedAt, LocalDateTime::local(2026, 12, 16, 0, 0, 30));
  EXPECT_EQ(sessions[0].active, seconds(15));
  EXPECT_GE(*sessions[0].endedAt - sessions[0].startedAt, seconds(15));
}

TEST_F(TrackingControllerTest, AZoneChangedUnderARunningSessionSplitsItWithinACheckpoint) {
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 30));  // in Paris
  create();
  run(controller->toggle());
  pass(seconds(15));
  {
    testing::ScopedTimeZone tokyo{"Asia/Tokyo"};  // 07:30:15 on the 16th there
    pass(seconds(10));
    EXPECT_EQ(stored().size(), 1u) << "split at the first checkpoint in the new zone";
    pass(seconds(5));
    run(controller->stop());
  }
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].active + sessions[1].active, seconds(30)) << "no second lost or doubled";
}

TEST_F(TrackingControllerTest, CheckpointsKeepTheirPeriodWhenTheClockIsSetBack) {
  create();
  const auto startedAt = time.now();
  run(controller->toggle());
  pass(seconds(12));
  time.setNow(time.now() - minutes(10));
  pass(seconds(30));
  const auto checkpoint = runUntilComplete(checkpoints->read());
  ASSERT_TRUE(checkpoint);
  EXPECT_EQ(checkpoint->active, seconds(40))
      << "written every 10 s of running, whatever the wall clock";
  EXPECT_EQ(checkpoint->startedAt, startedAt);
  EXPECT_GE(checkpoint->updatedAt - checkpoint->startedAt, checkpoint->active);
}

TEST_F(TrackingControllerTest, ASessionAcrossMidnightIsStoredAsTwoAndTheGoalReturns) {
  run(settings->setDailyGoal(minutes(1)));
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 58));
  create();
  controller->setGoalMessages("Goal reached", "Well done");
  run(controller->playTarget(4, std::nullopt));
  pass(minutes(3));
  run(controller->stop());

  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].startedAt, LocalDateTime::local(2026, 12, 15, 23, 58));
  EXPECT_EQ(sessions[0].endedAt, LocalDateTime::local(2026, 12, 16, 0, 0));
  EXPECT_EQ(sessions[0].active, minutes(2));
  EXPECT_EQ(sessions[1].startedAt, LocalDateTime::local(2026, 12, 16, 0, 0));
  EXPECT_EQ(sessions[1].active, minutes(1));
  EXPECT_EQ(sessions[1].projectId, 4) << "the new part keeps the target";
  EXPECT_EQ(notifications->shown.size(), 2u) << "announced once on each day";
  EXPECT_EQ(controller->todayBase().get(), minutes(1));
}

TEST_F(TrackingControllerTest, ASuspendAcrossMidnightSplitsAtTheFirstTickAfterWaking) {
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 0));
  create();
  run(controller->toggle());
  pass(minutes(30));
  time.suspend(hours(8));  // no announcement, no tick between sleeping and the suspend
  pass(seconds(1));
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].endedAt, LocalDateTime::local(2026, 12, 16, 7, 30, 1));
  EXPECT_EQ(sessions[0].active, minutes(30) + seconds(1));
  EXPECT_EQ(sessions[0].idle, hours(8)) << "the night is idle";
  EXPECT_EQ(controller->status().get(), Status::running);
  EXPECT_EQ(controller->elapsed().get(), Duration(0));
}

TEST_F(TrackingControllerTest, AnInterruptedSessionIsRecoveredAtTheNextStart) {
  struct Case {
    Duration crashAfter;
    std::size_t storedSessions;
  };
  for (const auto& c : {Case{seconds(25), 1u}, Case{seconds(5), 0u}}) {
    SCOPED_TRACE(c.crashAfter.count());
    folder = home.root() / std::to_string(c.crashAfter.count());
    reopen();
    create();
    const auto startedAt = time.now();
    run(controller->playTarget(2, 3));
    pass(c.crashAfter);
    reopen();  // the process dies here: no stop, no clean-up
    create();
    const auto sessions = stored();
    ASSERT_EQ(sessions.size(), c.storedSessions);
    if (c.storedSessions == 1) {
      EXPECT_EQ(sessions[0].startedAt, startedAt);
      EXPECT_EQ(sessions[0].endedAt, startedAt + seconds(20));
      EXPECT_EQ(sessions[0].active, seconds(20));
      EXPECT_EQ(sessions[0].taskId, 3);
      EXPECT_EQ(controller->todayBase().get(), seconds(20));
    }
    EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt);
    reopen();
    create();
    EXPECT_EQ(stored().size(), c.storedSessions) << "recovered exactly once";
  }
}

// Killed while tracking, then started while another program held the
// database: the recovery failed once and was never tried again, and the next
// start overwrote the only checkpoint of the interrupted session.
TEST_F(TrackingControllerTest, ARecoveryThatFailsIsTriedAgainAndNoStartTakesItsCheckpoint) {
  create();
  const auto interruptedAt = time.now();
  run(controller->playTarget(2, 3));
  pass(seconds(25));  // 20 s in the checkpoint
  reopen();           // killed
  sessions->failNextSaves = 1;
  create();
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(controller->unprotected().get(), "disk full") << "said on the main screen";

  // Started before the next try, while the database still refuses: the new
  // session tracks, and its checkpoint waits.
  sessions->failNextSaves = 1;
  run(controller->toggle());
  const auto restartedAt = time.now();
  EXPECT_EQ(controller->status().get(), Status::running);
  pass(seconds(5));
  ASSERT_TRUE(runUntilComplete(checkpoints->read()));
  EXPECT_EQ(runUntilComplete(checkpoints->read())->startedAt, interruptedAt);

  // The next try stores it; the running session has the slot from then on.
  pass(TrackingController::kRecoveryRetryPeriod);
  auto sessionsStored = stored();
  ASSERT_EQ(sessionsStored.size(), 1u);
  EXPECT_EQ(sessionsStored[0].startedAt, interruptedAt);
  EXPECT_EQ(sessionsStored[0].active, seconds(20));
  EXPECT_EQ(sessionsStored[0].taskId, 3);
  EXPECT_EQ(runUntilComplete(checkpoints->read())->startedAt, restartedAt);
  EXPECT_FALSE(controller->unprotected().get());
  run(controller->toggle());
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_FALSE(runUntilComplete(checkpoints->read()));

  // A stop while the recovery still fails stores its own session and leaves
  // the interrupted one's checkpoint alone.
  run(controller->toggle());
  pass(seconds(25));
  reopen();
  sessions->failNextSaves = 2;
  create();
  run(controller->toggle());
  pass(seconds(3));
  run(controller->toggle());
  EXPECT_EQ(stored().size(), 3u);
  EXPECT_TRUE(runUntilComplete(checkpoints->read())) << "still the interrupted session's";
  pass(TrackingController::kRecoveryRetryPeriod);
  EXPECT_EQ(stored().size(), 4u);
  EXPECT_FALSE(runUntilComplete(checkpoints->read()));
}

// The settings file, which holds the checkpoint, replaced by a folder: the
// program tracks, says once on stderr and on the main screen that a crash
// would lose the session, and stores every session as usual.
TEST_F(TrackingControllerTest, WithoutACheckpointFileTrackingGoesOnAndSaysItIsNotProtected) {
  std::filesystem::create_directories(folder / "settings.json");
  reopen();
  create();
  ASSERT_TRUE(controller->unprotected().get().has_value());
  EXPECT_NE(controller->unprotected().get()->find("settings.json is a folder"), std::string::npos);
  run(controller->toggle());
  pass(seconds(12));
  run(controller->toggle());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].active, seconds(12));

  // Writable again (the folder removed): protected from the next write on.
  std::filesystem::remove(folder / "settings.json");
  run(controller->toggle());
  pass(seconds(1));
  EXPECT_FALSE(controller->unprotected().get().has_value());
}

// The split at midnight once started the new day's session afresh: an
// absence across midnight was asked about and counted for its new-day part
// only, and one that ended just before had no absence left to answer for.
TEST_F(TrackingControllerTest, AnAbsenceAcrossMidnightIsAskedCountedAndCutWhole) {
  enum class Answer { count, assign };
  for (const auto answer : {Answer::count, Answer::assign}) {
    SCOPED_TRACE(static_cast<int>(answer));
    folder = home.root() / std::to_string(static_cast<int>(answer));
    time.setNow(LocalDateTime::local(2026, 12, 31, 23, 59, 0));
    reopen();
    run(settings->setIdleThreshold(seconds(10)));
    run(settings->setAwayQuestionAfter(seconds(30)));
    create();
    idle->seconds = 0;
    run(controller->playTarget(4, std::nullopt));
    pass(seconds(45));
    idle->seconds = 10;  // paused at 23:59:46: away since 23:59:36
    pass(seconds(36));   // past midnight, where the day splits
    idle->seconds = 0;
    pass(seconds(1));  // back at 00:00:22
    const Duration away = seconds(46);
    EXPECT_EQ(controller->awayQuestion().get(), away) << "the whole absence, both days";
    ASSERT_EQ(stored().size(), 1u);
    const auto dayOne = stored()[0];
    EXPECT_EQ(dayOne.idle, seconds(24)) << "23:59:36 to midnight";
    if (answer == Answer::count) {
      // Two writes, the running session's and the stored day's: the second
      // failing leaves the first done and the second to a later answer,
      // which counts only what is still uncounted.
      sessions->failNextMoves = 1;
      EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::counted);
      EXPECT_EQ(stored()[0].idle, seconds(24)) << "the stored day's write failed";
      EXPECT_EQ(controller->elapsed().get(), seconds(22));
      EXPECT_TRUE(controller->absenceCountable().get()) << "its part is still to count";
      EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::counted);
      const auto counted = stored()[0];
      EXPECT_EQ(counted.active, dayOne.active + seconds(24)) << "each day its own share";
      EXPECT_EQ(counted.idle, Duration(0));
      EXPECT_EQ(controller->idle().get(), Duration(0));
      EXPECT_EQ(controller->elapsed().get(), seconds(22));
      EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::noAbsence);
    } else {
      EXPECT_EQ(runUntilComplete(controller->assignAbsence(7, std::nullopt)),
                AbsenceAnswer::assigned);
      run(controller->toggle());
      const auto all = stored();
      Duration onSeven{0};
      for (const auto& session : all) {
        if (session.projectId == 7) {
          onSeven += session.active;
          EXPECT_EQ(session.idle, Duration(0));
        }
      }
      EXPECT_EQ(onSeven, away) << "the absence, on the other target, in its two days";
      EXPECT_EQ(all[0].projectId, 4);
      EXPECT_EQ(all[0].endedAt, LocalDateTime::local(2026, 12, 31, 23, 59, 36));
    }
    controller->close();
  }

  // Asked at 23:59:45, answered after midnight: counted in the stored day.
  folder = home.root() / "late";
  time.setNow(LocalDateTime::local(2026, 12, 31, 23, 58, 0));
  reopen();
  run(settings->setIdleThreshold(seconds(10)));
  run(settings->setAwayQuestionAfter(seconds(30)));
  create();
  idle->seconds = 0;
  run(controller->toggle());
  pass(seconds(30));
  idle->seconds = 10;
  pass(seconds(74));
  idle->seconds = 0;
  pass(seconds(1));
  ASSERT_TRUE(controller->awayQuestion().get().has_value());
  pass(seconds(20));  // 00:00:05
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(controller->awayQuestion().get(), seconds(84)) << "still asked after midnight";
  EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::counted);
  EXPECT_EQ(stored()[0].idle, Duration(0));
  EXPECT_EQ(stored()[0].active, seconds(120));
}

// A stop stores the session, then clears its checkpoint in the settings file:
// a crash or a failing disk between the two leaves the checkpoint of a
// session that is stored already.
TEST_F(TrackingControllerTest, ACheckpointLeftBehindByAStopIsNotStoredAgain) {
  using Step = testing::FaultInjectingFileSystem::Step;
  for (const auto step : {Step::writeAll, Step::sync, Step::rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    folder = home.root() / ("stop-" + std::to_string(static_cast<int>(step)));
    reopen();
    create();
    run(controller->playTarget(4, std::nullopt));
    pass(seconds(35));
    disk->failAt = step;  // the clearing write never reaches the file
    run(controller->stop());
    ASSERT_EQ(stored().size(), 1u);
    reopen();  // the next start finds the checkpoint on disk
    ASSERT_TRUE(runUntilComplete(checkpoints->read()));
    create();
    const auto sessions = stored();
    ASSERT_EQ(sessions.size(), 1u) << "stored once";
    EXPECT_EQ(sessions[0].active, seconds(35));
    EXPECT_EQ(controller->todayBase().get(), seconds(35));
    EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt) << "and the checkpoint is gone";
  }
}

// The split at midnight stores the old day's part, then rewrites the
// checkpoint for the new one. A crash between the two writes leaves the
// whole session's checkpoint: the next start must not store the old part
// twice. What is lost is what any crash loses, the seconds since the last
// checkpoint.
TEST_F(TrackingControllerTest, ACrashBetweenTheSplitsTwoWritesStoresTheOldDayOnce) {
  using Step = testing::FaultInjectingFileSystem::Step;
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 59, 45));
  create();
  run(controller->playTarget(4, std::nullopt));
  pass(seconds(14));
  disk->failAt = Step::rename;  // the new day's checkpoint never reaches the file
  pass(seconds(6));
  ASSERT_EQ(stored().size(), 1u) << "the old day's part is stored";
  controller->close();  // the crash: nothing more is written
  controller.reset();
  reopen();
  create();
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 1u) << "stored once";
  EXPECT_EQ(sessions[0].startedAt, LocalDateTime::local(2026, 12, 15, 23, 59, 45));
  EXPECT_EQ(sessions[0].endedAt, LocalDateTime::local(2026, 12, 16, 0, 0));
  EXPECT_EQ(sessions[0].active, seconds(15));
  EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt);
}

// A second instance on the same data, while the first one tracks: the
// checkpoint is the first one's live session, not a crashed one.
TEST_F(TrackingControllerTest, AnInstanceWithoutTheDataFolderNeitherRecoversNorTracks) {
  create();
  run(controller->playTarget(1, std::nullopt));
  pass(seconds(25));
  const auto live = runUntilComplete(checkpoints->read());
  ASSERT_TRUE(live);

  auto first = controller;
  controller.reset();
  reopen();  // the second process, same files
  create(TrackingRefusal::otherInstance);
  EXPECT_TRUE(stored().empty()) << "nothing recovered";
  EXPECT_EQ(runUntilComplete(checkpoints->read()), live) << "the first one's checkpoint untouched";
  run(controller->toggle());
  run(controller->playTarget(2, std::nullopt));
  EXPECT_EQ(controller->status().get(), Status::stopped) << "starting is refused";
  EXPECT_EQ(controller->refusal().get(), TrackingRefusal::otherInstance);
  first->close();
}

// A database from a newer version cannot be written: a session started on it
// would be lost at its stop, and the interrupted one waits for that version.
TEST_F(TrackingControllerTest, ADatabaseFromANewerVersionRefusesStartsAndKeepsTheCheckpoint) {
  create();
  run(controller->toggle());
  pass(seconds(25));
  controller->close();
  controller.reset();
  SQLite::Database((folder / "vimovimo.sqlite").string(), SQLite::OPEN_READWRITE)
      .exec("PRAGMA user_version = 9");
  reopen();
  const auto checkpoint = runUntilComplete(checkpoints->read());
  create();
  EXPECT_EQ(controller->refusal().get(), TrackingRefusal::newerData);
  run(controller->toggle());
  EXPECT_EQ(controller->status().get(), Status::stopped);
  EXPECT_EQ(runUntilComplete(checkpoints->read()), checkpoint);
}

TEST_F(TrackingControllerTest, ADamagedCheckpointIsNotStored) {
  const auto start = time.now() - minutes(10);
  struct Case {
    const char* name;
    Duration active;
    Duration idle;
  };
  for (const auto& c : {Case{"negative active", -seconds(5), seconds(1)},
                        Case{"negative idle", seconds(5), -seconds(1)},
                        Case{"more than its span", minutes(8), minutes(3)}}) {
    SCOPED_TRACE(c.name);
    run(checkpoints->save(
        {start, start + minutes(10), c.active, c.idle, std::nullopt, std::nullopt, {}}));
    reopen();
    create();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt) << "cleared, not kept for ever";
  }
}

TEST_F(TrackingControllerTest, TheGoalIsAnnouncedOnceWhenReached) {
  run(settings->setDailyGoal(minutes(60)));
  run(realSessions->saveSession({std::nullopt, time.now() - hours(2), time.now() - hours(1),
                                 seconds(3599), seconds(0), std::nullopt, std::nullopt}));
  create();
  controller->setGoalMessages("Daily goal reached", "Time for a break");
  EXPECT_NEAR(controller->goalProgress(), 3599.0 / 3600.0, 1e-9);
  run(controller->toggle());
  EXPECT_TRUE(notifications->shown.empty());
  pass(seconds(1));
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].first, "Daily goal reached");
  EXPECT_EQ(controller->goalProgress(), 1.0);
  pass(seconds(30));
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST_F(TrackingControllerTest, NoGoalMeansNoProgressAndNoNotification) {
  create();
  controller->setGoalMessages("Goal", "body");
  run(controller->toggle());
  pass(minutes(5));
  EXPECT_EQ(controller->goalProgress(), 0.0);
  EXPECT_TRUE(notifications->shown.empty());
}

TEST_F(TrackingControllerTest, AFailingIdleQueryNeverPauses) {
  run(settings->setIdleThreshold(seconds(10)));
  create();
  idle->fail = true;
  run(controller->toggle());
  pass(seconds(600));
  expectState(Status::running, seconds(600), seconds(0));
}

TEST_F(TrackingControllerTest, AFailedStopKeepsTheSessionAsPressedUntilARetryStoresItOnce) {
  create();
  run(controller->toggle());
  pass(seconds(12));
  sessions->failNextSaves = 1;
  auto failed = controller->stop();
  EXPECT_THROW(runUntilComplete(failed), std::runtime_error);
  settle();
  EXPECT_EQ(controller->status().get(), Status::running);
  EXPECT_TRUE(controller->stopFailed().get()) << "the screen can say so";
  const auto checkpoint = runUntilComplete(checkpoints->read());
  ASSERT_TRUE(checkpoint) << "the checkpoint still allows recovery";
  EXPECT_EQ(checkpoint->active, seconds(12));
  EXPECT_TRUE(stored().empty());

  pass(seconds(20));  // the disk is full a while longer: this is not work time
  run(controller->stop());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].active, seconds(12));
  EXPECT_EQ(*stored()[0].endedAt - stored()[0].startedAt, seconds(12));
  EXPECT_EQ(controller->status().get(), Status::stopped);
  EXPECT_FALSE(controller->stopFailed().get());
}

// Quitting (the tray, --quit, a logout) stores the session as it stands, not
// as the last checkpoint had it up to ten seconds earlier; a session whose
// stop failed on a full disk is stored as it stood at that stop.
TEST_F(TrackingControllerTest, QuittingStoresTheSessionToTheSecond) {
  using Step = testing::FaultInjectingFileSystem::Step;
  struct Case {
    const char* name;
    bool stopFailsFirst;  // Stop at 35 s fails: the database and the settings file are full
    bool quitFailsToo;    // still full at the quit: the checkpoint carries it
  };
  const Case cases[] = {{"tracking", false, false},
                        {"after a failed stop", true, false},
                        {"after a failed stop, still full at the quit", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder = home.root() / c.name;
    reopen();
    create();
    const auto startedAt = time.now();
    run(controller->playTarget(5, std::nullopt));
    pass(seconds(35));
    if (c.stopFailsFirst) {
      sessions->failNextSaves = 1;
      disk->failAt = Step::writeAll;
      EXPECT_THROW(runUntilComplete(controller->stop()), std::runtime_error);
      settle();
      disk->failAt = Step::none;  // space comes back
      pass(seconds(9));
    }
    if (c.quitFailsToo) sessions->failNextSaves = 1;
    run(controller->storeBeforeQuit());
    if (c.quitFailsToo) {
      EXPECT_TRUE(stored().empty());
      reopen();  // the next start
      create();
    }
    const auto sessions = stored();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].active, seconds(35));
    EXPECT_EQ(sessions[0].endedAt, startedAt + seconds(35));
    EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt);
  }
}

TEST_F(TrackingControllerTest, PlayingTargetsStopsSwitchesAndRemembers) {
  create();
  run(controller->playTarget(1, 10));
  EXPECT_TRUE(controller->isTrackingTarget(1, 10));
  EXPECT_FALSE(controller->isTrackingTarget(1, std::nullopt));
  pass(seconds(5));
  run(controller->playTarget(2, std::nullopt));  // another target: store and switch
  EXPECT_TRUE(controller->isTrackingTarget(2, std::nullopt));
  pass(seconds(3));
  run(controller->playTarget(2, std::nullopt));  // the tracked target: stop
  EXPECT_EQ(controller->status().get(), Status::stopped);
  run(controller->toggle());  // toggle resumes the last target
  EXPECT_TRUE(controller->isTrackingTarget(2, std::nullopt));
  pass(seconds(2));
  run(controller->toggle());

  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[0].projectId, 1);
  EXPECT_EQ(sessions[0].taskId, 10);
  EXPECT_EQ(sessions[0].active, seconds(5));
  EXPECT_EQ(sessions[1].projectId, 2);
  EXPECT_EQ(sessions[1].active, seconds(3));
  EXPECT_EQ(sessions[2].projectId, 2);
  EXPECT_EQ(sessions[2].active, seconds(2));
}

TEST_F(TrackingControllerTest, ALateTickNeverRevivesAStoppedSession) {
  create();
  run(controller->toggle());
  pass(seconds(10));
  idle->hold = true;
  pass(seconds(2));  // two ticks now wait for their idle answer
  ASSERT_EQ(idle->held.size(), 2u);
  run(controller->toggle());
  ASSERT_EQ(controller->status().get(), Status::stopped);
  for (auto& reply : idle->held) reply.setValue(1000.0);
  settle();
  expectState(Status::stopped, seconds(0), seconds(0));
  EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt);
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(TrackingControllerTest, ToggleStormWhileASaveIsHeldStoresEachSessionOnce) {
  create();
  run(controller->toggle());
  pass(seconds(10));
  sessions->holdSaves = true;
  auto stop1 = controller->toggle();   // stops, its save held open
  auto start2 = controller->toggle();  // queued: starts afresh after the stop
  auto stop2 = controller->toggle();   // queued: stops that new session
  time.advance(seconds(3));            // ticks meanwhile
  async::drainMainLoop();
  EXPECT_EQ(sessions->saveCalls, 1);
  sessions->holdSaves = false;
  sessions->gate.setValue();
  runUntilComplete(stop2);
  settle();
  EXPECT_TRUE(stop1.isDone() && start2.isDone());
  EXPECT_EQ(controller->status().get(), Status::stopped);
  // The queued start and stop ran back to back: that session spans no
  // second and is not stored; the first is stored once.
  EXPECT_EQ(sessions->saveCalls, 1);
  const auto sessionsStored = stored();
  ASSERT_EQ(sessionsStored.size(), 1u);
  EXPECT_EQ(sessionsStored[0].active, seconds(10));
}

// Quitting while a stop is being stored: the row is written, but the closed
// controller does not resume to clear the checkpoint. The next start finds
// the checkpoint of a stored session and stores nothing more.
TEST_F(TrackingControllerTest, AControllerClosedWhileItsStopIsStoredLeavesOneSession) {
  create();
  run(controller->toggle());
  pass(seconds(10));
  sessions->holdSaves = true;
  auto stop = untilTheSaveIsHeld([this] { return controller->toggle(); });
  controller->close();
  controller.reset();
  sessions->holdSaves = false;
  sessions->gate.setValue();
  EXPECT_THROW(runUntilComplete(stop), async::TaskDropped);
  async::drainMainLoop();
  ASSERT_TRUE(runUntilComplete(checkpoints->read()).has_value());

  reopen();
  create();
  const auto sessionsStored = stored();
  ASSERT_EQ(sessionsStored.size(), 1u);
  EXPECT_EQ(sessionsStored[0].active, seconds(10));
  EXPECT_FALSE(runUntilComplete(checkpoints->read()).has_value());
}

// The threshold set in Settings while a session runs once counted only from
// the next start: 4 min 25 s without input at a new 10 s threshold still
// recorded.
TEST_F(TrackingControllerTest, AThresholdChangedInSettingsCountsFromTheNextTick) {
  run(settings->setIdleThreshold(minutes(5)));
  create();
  SettingsController::Effects effects;
  effects.trackingChanged = [this] {
    async::startWithoutWaiting(controller->applySettingsChange(), "applying");
  };
  const auto screen = std::make_shared<SettingsController>(settings, nullptr, effects);
  run(controller->toggle());
  pass(seconds(30));
  run(screen->setIdleThreshold(seconds(10)));
  idle->seconds = 9;
  pass(seconds(1));
  expectState(Status::running, seconds(31), Duration(0));
  idle->seconds = 10;
  pass(seconds(1));
  expectState(Status::paused, seconds(22), seconds(10));

  // Raised again, the same: input idle for 10 s no longer pauses.
  idle->seconds = 0;
  pass(seconds(1));
  run(screen->setIdleThreshold(minutes(2)));
  idle->seconds = 60;
  pass(seconds(5));
  EXPECT_EQ(controller->status().get(), Status::running);
}

// A quick start and stop, or a double toggle, once stored a session of a few
// milliseconds each time (History showed 0:00; a report rounded per session
// billed a whole step for each).
TEST_F(TrackingControllerTest, ASessionOfLessThanASecondIsNotStored) {
  create();
  for (const auto gap : {milliseconds(0), milliseconds(21), milliseconds(999)}) {
    run(controller->toggle());
    time.advance(gap);
    run(controller->toggle());
    EXPECT_EQ(controller->status().get(), Status::stopped);
  }
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(runUntilComplete(checkpoints->read()).has_value()) << "nothing left to recover";

  run(controller->toggle());
  time.advance(seconds(1));
  run(controller->toggle());
  ASSERT_EQ(stored().size(), 1u) << "a second is a session";

  // Nor from a checkpoint of a session that had just begun when it crashed.
  run(controller->toggle());
  time.advance(milliseconds(400));
  const auto at = time.now();
  run(checkpoints->save({at - milliseconds(400),
                         at,
                         milliseconds(400),
                         Duration(0),
                         std::nullopt,
                         std::nullopt,
                         {}}));
  reopen();
  create();
  EXPECT_EQ(stored().size(), 1u);
}

// Ten minutes without input at a one-minute idle threshold, then a key: the
// absence is the minute before the pause, the ten minutes and the second that
// saw input come back.
constexpr Duration kTenMinuteAbsence = seconds(661);

TEST_F(TrackingControllerTest, AsksAboutALongAbsenceOnReturnAndCountsItAsWorkWhenTold) {
  run(settings->setIdleThreshold(seconds(60)));
  create();
  controller->setAwayMessages(
      {[](Duration away) { return "away " + std::to_string(wholeSeconds(away)) + " s"; }, "Keep",
       "Leave"});
  run(controller->toggle());
  pass(seconds(100));
  idle->seconds = 60;
  pass(minutes(10) + seconds(1));
  EXPECT_FALSE(controller->awayQuestion().get().has_value()) << "not while still away";
  idle->seconds = 0;
  pass(seconds(1));
  expectState(Status::running, seconds(41), kTenMinuteAbsence);
  EXPECT_EQ(controller->awayQuestion().get(), kTenMinuteAbsence);
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].first, "away 661 s");
  ASSERT_EQ(notifications->questionChoices.size(), 2u);
  EXPECT_EQ(notifications->questionChoices[0].label, "Keep");
  EXPECT_EQ(notifications->questionChoices[1].label, "Leave");

  // The notification's "Count as work".
  notifications->choose(notifications->questionChoices[0].id);
  settle();
  expectState(Status::running, seconds(702), seconds(0));
  EXPECT_FALSE(controller->awayQuestion().get().has_value());
  EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::noAbsence)
      << "an absence is counted once";

  // The counted time survives a crash and is what the stop stores.
  reopen();
  create();
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_GE(stored()[0].active, seconds(700));
  EXPECT_EQ(stored()[0].idle, seconds(0));
}

TEST_F(TrackingControllerTest, AsksOnlyAboutLongIdleOrLockAbsencesAndOnlyUntilTheNextPauseOrStop) {
  struct Case {
    const char* name;
    Duration askAfter;                 // the setting; zero never asks
    std::function<void()> beAway;      // from a running session, back to input
    std::function<void()> afterwards;  // what happens before the answer
    std::optional<Duration> asked;     // the question after `beAway`
    AbsenceAnswer keep;                // what "Count as work" then does
  };
  auto idleFor = [this](Duration length) {
    idle->seconds = 60;
    pass(length);
    idle->seconds = 0;
    pass(seconds(1));
  };
  const Case cases[] = {
      {"idle for ten minutes", minutes(5), [&] { idleFor(minutes(10) + seconds(1)); }, [] {},
       kTenMinuteAbsence, AbsenceAnswer::counted},
      {"idle for four minutes", minutes(5), [&] { idleFor(minutes(3)); }, [] {}, std::nullopt,
       AbsenceAnswer::counted},
      {"asking turned off", Duration(0), [&] { idleFor(minutes(10) + seconds(1)); }, [] {},
       std::nullopt, AbsenceAnswer::counted},
      {"a screen locked for six minutes", minutes(5),
       [&] {
         idle->power.emit(PowerEvent::screenLocked);
         pass(minutes(6));
         idle->power.emit(PowerEvent::screenUnlocked);
         pass(seconds(1));
       },
       [] {}, seconds(360), AbsenceAnswer::counted},
      {"a lock the machine slept through", minutes(5),
       [&] {
         idle->power.emit(PowerEvent::screenLocked);
         pass(minutes(6));
         idle->power.emit(PowerEvent::willSleep);
         settle();
         time.suspend(hours(8));
         idle->power.emit(PowerEvent::didWake);
         idle->power.emit(PowerEvent::screenUnlocked);
         pass(seconds(1));
       },
       [] {}, std::nullopt, AbsenceAnswer::noAbsence},
      {"a new absence begins before the answer", minutes(5),
       [&] { idleFor(minutes(10) + seconds(1)); },
       [&] {
         idle->seconds = 60;
         pass(seconds(1));
       },
       kTenMinuteAbsence, AbsenceAnswer::counted},
      {"stopped before the answer", minutes(5), [&] { idleFor(minutes(10) + seconds(1)); },
       [&] { run(controller->stop()); }, kTenMinuteAbsence, AbsenceAnswer::counted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    time.setNow(LocalDateTime::local(2026, 12, 15, 9, 0));
    run(settings->setIdleThreshold(seconds(60)));
    run(settings->setAwayQuestionAfter(c.askAfter));
    create();
    controller->setAwayMessages({[](Duration) { return "away"; }, "Keep", "Leave"});
    notifications->answer = nullptr;
    idle->seconds = 0;
    run(controller->toggle());
    pass(seconds(100));
    c.beAway();
    EXPECT_EQ(controller->awayQuestion().get(), c.asked);
    EXPECT_EQ(notifications->answer != nullptr, c.asked.has_value()) << "asked on the desktop too";
    c.afterwards();
    if (!controller->awayQuestion().get() && controller->isRunning()) {
      const auto idleNow = controller->idle().get();
      notifications->choose("keep");
      settle();
      EXPECT_EQ(controller->idle().get(), idleNow) << "a question that is over takes no answer";
    }
    if (c.asked && controller->awayQuestion().get()) {
      EXPECT_EQ(runUntilComplete(controller->answerAbsence(false)), AbsenceAnswer::leftOut);
      EXPECT_FALSE(controller->awayQuestion().get().has_value()) << "answered";
    }
    EXPECT_FALSE(controller->awayQuestion().get().has_value())
        << "on screen until the answer, a pause or the stop";
    const auto idleBefore = controller->idle().get();
    EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), c.keep)
        << "the last absence, asked about or not";
    settle();
    if (c.keep == AbsenceAnswer::noAbsence) EXPECT_EQ(controller->idle().get(), idleBefore);
    if (controller->isRunning()) run(controller->stop());
  }
}

TEST_F(TrackingControllerTest, AnAbsenceAnsweredAfterTheStopIsCountedInTheStoredSession) {
  run(settings->setIdleThreshold(seconds(60)));
  create();
  controller->setAwayMessages({[](Duration) { return "away"; }, "Keep", "Leave"});
  run(controller->toggle());
  pass(seconds(100));
  idle->seconds = 60;
  pass(minutes(10) + seconds(1));
  idle->seconds = 0;
  pass(seconds(1));
  run(controller->stop());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].idle, kTenMinuteAbsence);
  EXPECT_EQ(controller->todayBase().get(), seconds(41));
  EXPECT_TRUE(controller->absenceCountable().get()) << "the tray still offers it";

  // The notification is still on the desktop: its button counts it now.
  notifications->choose("keep");
  settle();
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].active, seconds(702));
  EXPECT_EQ(stored()[0].idle, seconds(0));
  EXPECT_EQ(controller->todayBase().get(), seconds(702)) << "TODAY follows";
  EXPECT_FALSE(controller->absenceCountable().get());
  EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::noAbsence)
      << "counted once";

  // The next session's start ends the offer for the stopped one.
  run(controller->toggle());
  EXPECT_EQ(runUntilComplete(controller->answerAbsence(true)), AbsenceAnswer::noAbsence);
  run(controller->stop());
}

// A meeting away from the keyboard, tracked to another project: the session
// becomes the part before, the meeting and the part after; TODAY keeps its
// total, and the three parts add up to the session's span.
TEST_F(TrackingControllerTest, AnAbsenceAssignedToAnotherTargetBecomesASessionOfItsOwn) {
  tenMinutesAwayOnProjectFour(seconds(1));  // back at 9:11:42, away since 9:00:41

  sessions->holdSaves = true;
  auto assigning = untilTheSaveIsHeld([&] { return controller->assignAbsence(9, 2); });
  const auto written = runUntilComplete(checkpoints->read());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->carved.size(), 2u) << "the parts are in the checkpoint before the database";
  EXPECT_EQ(written->startedAt, LocalDateTime::local(2026, 12, 15, 9, 11, 42));
  sessions->holdSaves = false;
  sessions->gate.setValue();
  EXPECT_EQ(runUntilComplete(assigning), AbsenceAnswer::assigned);
  settle();
  EXPECT_TRUE(runUntilComplete(checkpoints->read())->carved.empty()) << "stored: dropped";
  EXPECT_EQ(controller->todayBase().get(), seconds(702)) << "41 s before, 661 s away";
  EXPECT_EQ(controller->openSince(), LocalDateTime::local(2026, 12, 15, 9, 11, 42));
  EXPECT_FALSE(controller->absenceCountable().get());
  EXPECT_EQ(runUntilComplete(controller->assignAbsence(9, 2)), AbsenceAnswer::noAbsence);

  pass(seconds(10));
  run(controller->stop());
  const auto parts = stored();
  ASSERT_EQ(parts.size(), 3u);
  const WorkSession expected[] = {
      {parts[0].id, LocalDateTime::local(2026, 12, 15, 9),
       LocalDateTime::local(2026, 12, 15, 9, 0, 41), seconds(41), Duration(0), 4, std::nullopt},
      {parts[1].id, LocalDateTime::local(2026, 12, 15, 9, 0, 41),
       LocalDateTime::local(2026, 12, 15, 9, 11, 42), seconds(661), Duration(0), 9, 2},
      {parts[2].id, LocalDateTime::local(2026, 12, 15, 9, 11, 42),
       LocalDateTime::local(2026, 12, 15, 9, 11, 52), seconds(10), Duration(0), 4, std::nullopt},
  };
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parts[i], expected[i]) << "part " << i;

  // Failing to store changes nothing: the session stays whole.
  run(controller->toggle());
  idle->seconds = 60;
  pass(minutes(2));
  idle->seconds = 0;
  pass(seconds(1));
  const auto before = controller->elapsed().get();
  sessions->failNextSaves = 1;
  EXPECT_THROW(runUntilComplete(controller->assignAbsence(9, 2)), std::runtime_error);
  settle();
  EXPECT_EQ(controller->elapsed().get(), before);
  EXPECT_EQ(controller->openSince(), LocalDateTime::local(2026, 12, 15, 9, 11, 52));
  EXPECT_TRUE(runUntilComplete(checkpoints->read())->carved.empty());
  EXPECT_EQ(stored().size(), 3u);

  // The same when the database fails after a wait: the seconds ticked
  // meanwhile stay in the session.
  sessions->holdSaves = true;
  sessions->gate = async::TaskCompletionSource<void>();
  auto failing = untilTheSaveIsHeld([&] { return controller->assignAbsence(9, 2); });
  for (int i = 0; i < 3; ++i) {
    time.advance(seconds(1));
    async::drainMainLoop();
  }
  sessions->holdSaves = false;
  sessions->gate.setException(std::make_exception_ptr(std::runtime_error("disk full")));
  EXPECT_THROW(runUntilComplete(failing), std::runtime_error);
  settle();
  EXPECT_EQ(controller->elapsed().get(), before + seconds(3));
  EXPECT_EQ(controller->openSince(), LocalDateTime::local(2026, 12, 15, 9, 11, 52));
  const auto whole = runUntilComplete(checkpoints->read());
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->carved.empty());
  EXPECT_EQ(whole->active + whole->idle, whole->updatedAt - whole->startedAt)
      << "the checkpoint holds the whole session again";
  EXPECT_EQ(stored().size(), 3u);
  run(controller->stop());
}

// The cut writes its parts to the checkpoint, then to the database: a crash
// between the two, or after both, recovers each part exactly once.
TEST_F(TrackingControllerTest, ACrashDuringACutRecoversEachPartOnce) {
  const auto at = [](int h, int m) { return LocalDateTime::local(2026, 12, 15, h, m); };
  const SessionCheckpoint crashed{
      at(10, 0),
      at(10, 30),
      minutes(25),
      minutes(5),
      4,
      std::nullopt,
      {{std::nullopt, at(8, 0), at(9, 0), minutes(50), minutes(10), 4, std::nullopt},
       {std::nullopt, at(9, 0), at(10, 0), hours(1), Duration(0), 9, 2}}};
  for (int crash = 0; crash < 2; ++crash) {
    SCOPED_TRACE(crash == 0 ? "before the database" : "again, after it");
    run(checkpoints->save(crashed));
    reopen();
    create();
    const auto sessions = stored();
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].startedAt, at(8, 0));
    EXPECT_EQ(sessions[1].projectId, 9);
    EXPECT_EQ(sessions[1].active, hours(1));
    EXPECT_EQ(sessions[2].startedAt, at(10, 0));
    EXPECT_EQ(sessions[2].active, minutes(25));
    EXPECT_EQ(runUntilComplete(checkpoints->read()), std::nullopt);
  }
}

// After the stop, the stored session is cut in one transaction; one edited
// in History meanwhile is left as the person made it.
TEST_F(TrackingControllerTest, AnAbsenceAssignedAfterTheStopCutsTheStoredSession) {
  tenMinutesAwayOnProjectFour(seconds(5));
  run(controller->stop());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(runUntilComplete(controller->assignAbsence(9, std::nullopt)), AbsenceAnswer::assigned);
  settle();
  const auto parts = stored();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].endedAt, LocalDateTime::local(2026, 12, 15, 9, 0, 41));
  EXPECT_EQ(parts[0].active, seconds(41));
  EXPECT_EQ(parts[1].projectId, 9);
  EXPECT_EQ(parts[1].active, kTenMinuteAbsence);
  EXPECT_EQ(parts[2].startedAt, LocalDateTime::local(2026, 12, 15, 9, 11, 42));
  EXPECT_EQ(parts[2].active, seconds(4));
  EXPECT_EQ(parts[2].projectId, 4);
  EXPECT_EQ(controller->todayBase().get(), seconds(41) + kTenMinuteAbsence + seconds(4));
  EXPECT_EQ(runUntilComplete(controller->assignAbsence(9, std::nullopt)), AbsenceAnswer::noAbsence);

  // The next session, its idle time shortened in History before the answer.
  run(controller->toggle());
  idle->seconds = 60;
  pass(minutes(3));
  idle->seconds = 0;
  pass(seconds(1));
  run(controller->stop());
  auto sql = SQLite::Database((folder / "vimovimo.sqlite").string(), SQLite::OPEN_READWRITE);
  sql.exec("UPDATE work_sessions SET idle_ms = 1000 WHERE project_id = 4 AND idle_ms > 0");
  EXPECT_EQ(runUntilComplete(controller->assignAbsence(9, std::nullopt)), AbsenceAnswer::noAbsence);
  EXPECT_EQ(stored().size(), 4u) << "left as History made it";
}

TEST_F(TrackingControllerTest, TellsEachReturnToTheKeyboardThatPausedNothing) {
  run(settings->setIdleThreshold(seconds(300)));
  create();
  std::vector<Duration> returns;
  auto subscription = controller->inputReturns().subscribe(
      [&returns](const InputReturn& back) { returns.push_back(back.away); });
  run(controller->toggle());
  for (double away : {25.0, 0.5, 25.0, 299.0}) {
    idle->seconds = away;
    pass(seconds(1));
    idle->seconds = 0;
    pass(seconds(1));
  }
  idle->seconds = 400;  // long enough to pause: its end is told by the status
  pass(seconds(1));
  idle->seconds = 0;
  pass(seconds(1));
  EXPECT_EQ(returns, (std::vector<Duration>{seconds(25), seconds(25), seconds(299)}));
  run(controller->stop());
}

// Sync merges the tracked project and task into another device's rows of
// the same names while the session is open: the controller's target follows
// them (the board shows the time on the row that stays), and the session is
// stored there. Taken away on the other device instead: it tracks on with no
// target.
TEST_F(TrackingControllerTest, TheOpenSessionsTargetFollowsRowsThatSyncMergedOrTookAway) {
  for (const char* sql :
       {"INSERT INTO projects (id, name, archived, created_at) VALUES (1, 'Writing', 0, 1), (2, "
        "'Writing', 0, 2)",
        "INSERT INTO tasks (id, project_id, name, archived, created_at) VALUES (1, 1, 'Ch1', 0, "
        "1), "
        "(2, 2, 'Ch1', 0, 2)"}) {
    runUntilComplete(database->customStatement(sql));
  }
  auto feed = std::make_shared<StoredSessionsFeed>();
  create();
  controller->follow(feed);
  run(controller->playTarget(2, 2));
  pass(minutes(1));
  // What a sync's merge does, in one transaction: rows 2 go into rows 1.
  runUntilComplete(
      database->transaction([now = time.now().millisecondsSinceEpoch()](db::SqlSession& sql) {
        db::recordRelink(sql, db::RelinkKind::task, 2, 1, now);
        db::recordRelink(sql, db::RelinkKind::project, 2, 1, now);
        sql.execute("DELETE FROM tasks WHERE id = 2");
        sql.execute("DELETE FROM projects WHERE id = 2");
      }));
  feed->announce();
  settle();
  EXPECT_EQ(controller->currentProjectId().get(), std::optional<std::int64_t>(1));
  EXPECT_EQ(controller->currentTaskId().get(), std::optional<std::int64_t>(1));
  EXPECT_TRUE(controller->isTrackingTarget(1, 1)) << "the board's row that stays shows it";
  pass(minutes(1));
  run(controller->stop());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].projectId, std::optional<std::int64_t>(1));
  EXPECT_EQ(stored()[0].taskId, std::optional<std::int64_t>(1));

  // Tracking "Writing" again; the other device deletes it.
  run(controller->playTarget(1, 1));
  pass(minutes(1));
  runUntilComplete(database->transaction([now = time.now().millisecondsSinceEpoch()](
                                             db::SqlSession& sql) {
    db::recordTasksTakenAway(sql, 1, now);
    db::recordRelink(sql, db::RelinkKind::project, 1, std::nullopt, now);
    sql.execute("UPDATE work_sessions SET project_id = NULL, task_id = NULL WHERE project_id = 1");
    sql.execute("DELETE FROM tasks WHERE project_id = 1");
    sql.execute("DELETE FROM projects WHERE id = 1");
  }));
  feed->announce();
  settle();
  EXPECT_EQ(controller->status().get(), Status::running) << "the work goes on";
  EXPECT_EQ(controller->currentProjectId().get(), std::nullopt);
  EXPECT_EQ(controller->currentTaskId().get(), std::nullopt);
  run(controller->stop());
  ASSERT_EQ(stored().size(), 2u);
  EXPECT_EQ(stored()[1].projectId, std::nullopt);
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// A start forgotten at 9:00: the person corrects it while the session runs,
// and the correction survives a crash as every second of it does.
TEST_F(TrackingControllerTest, TheOpenSessionsStartMovesBackAndItsTargetChangesFromItsStart) {
  create();
  run(controller->playTarget(1, std::nullopt));
  pass(minutes(20));
  run(controller->stop());  // 9:00–9:20 stored
  pass(minutes(20));
  run(controller->playTarget(2, 20));  // 9:40
  pass(minutes(5));
  const auto openedAt = *controller->openSince();

  using Refusal = std::optional<EarlierStartRefusal>;
  EXPECT_EQ(runUntilComplete(controller->moveStartTo(openedAt - minutes(30))),
            (Refusal{{EarlierStartProblem::beforePreviousEnd, openedAt - minutes(20)}}));
  EXPECT_EQ(*controller->openSince(), openedAt) << "a refusal changes nothing";
  EXPECT_EQ(runUntilComplete(controller->moveStartTo(openedAt - minutes(15))), std::nullopt);
  settle();
  EXPECT_EQ(*controller->openSince(), openedAt - minutes(15));
  EXPECT_EQ(controller->elapsed().get(), minutes(20)) << "the time before counts as active";

  EXPECT_TRUE(runUntilComplete(controller->switchTarget(3, std::nullopt)));
  settle();
  EXPECT_TRUE(controller->isTrackingTarget(3, std::nullopt));
  pass(seconds(10));  // a checkpoint
  reopen();           // the process dies here
  create();
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1].startedAt, openedAt - minutes(15));
  EXPECT_EQ(sessions[1].active, minutes(20) + seconds(10));
  EXPECT_EQ(sessions[1].projectId, 3);
  EXPECT_EQ(sessions[1].taskId, std::nullopt);

  // Nothing open: nothing to move or switch; a start from a time starts then.
  EXPECT_EQ(runUntilComplete(controller->moveStartTo(time.now() - minutes(1))),
            (Refusal{{EarlierStartProblem::notTracking, {}}}));
  EXPECT_FALSE(runUntilComplete(controller->switchTarget(1, std::nullopt)));
  EXPECT_EQ(runUntilComplete(controller->startFrom(time.now() - minutes(3))),
            (Refusal{{EarlierStartProblem::beforePreviousEnd, sessions[1].endedAt}}));
  time.advance(minutes(5));
  EXPECT_EQ(runUntilComplete(controller->startFrom(time.now() - minutes(3))), std::nullopt);
  pass(seconds(1));
  EXPECT_EQ(controller->status().get(), Status::running);
  EXPECT_EQ(*controller->openSince(), time.now() - minutes(3) - seconds(1));
  EXPECT_EQ(controller->elapsed().get(), minutes(3) + seconds(1));
}

// An absence cut off after the start moved back keeps its place in the
// session: the part before it holds the time moved too.
TEST_F(TrackingControllerTest, AnAbsenceCutAfterTheStartMovedBackKeepsItsPlace) {
  tenMinutesAwayOnProjectFour(seconds(5));
  const auto openedAt = *controller->openSince();
  ASSERT_EQ(runUntilComplete(controller->moveStartTo(openedAt - minutes(10))), std::nullopt);
  settle();
  ASSERT_EQ(runUntilComplete(controller->assignAbsence(5, std::nullopt)), AbsenceAnswer::assigned);
  settle();
  const auto sessions = stored();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].startedAt, openedAt - minutes(10));
  EXPECT_EQ(sessions[0].active, minutes(10) + seconds(41));
  EXPECT_EQ(sessions[1].projectId, 5);
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// What the person typed is in the checkpoint at once, so a crash keeps it;
// a stop stores it with the session, the split at midnight keeps it on both
// days, and the next start begins with nothing said.
TEST_F(TrackingControllerTest, TheOpenSessionsWordsSurviveACrashAStopAndMidnight) {
  time.setNow(LocalDateTime::local(2026, 12, 15, 23, 58));
  create();
  EXPECT_EQ(runUntilComplete(controller->setWords({"idle words", {}})), WordsProblem::noSession);
  run(controller->playTarget(4, std::nullopt));
  const SessionWords words{"Call with the designer", {"client", "call"}};
  EXPECT_EQ(runUntilComplete(controller->setWords({std::string(501, 'x'), {}})),
            WordsProblem::noteTooLong);
  EXPECT_EQ(runUntilComplete(controller->setWords(words)), std::nullopt);
  settle();
  EXPECT_EQ(controller->words().get(), words);
  pass(seconds(12));  // one checkpoint since
  reopen();           // killed here
  create();
  auto sessions = stored();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].words, words) << "recovered with what was typed";

  run(controller->playTarget(4, std::nullopt));
  EXPECT_EQ(controller->words().get(), SessionWords{}) << "a new start says nothing yet";
  ASSERT_EQ(runUntilComplete(controller->setWords(words)), std::nullopt);
  pass(minutes(3));  // across midnight
  run(controller->stop());
  sessions = stored();
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[1].words, words) << "the old day's part";
  EXPECT_EQ(sessions[2].words, words) << "the new day's part";
  EXPECT_EQ(controller->words().get(), SessionWords{});
}

}  // namespace
}  // namespace vimo
