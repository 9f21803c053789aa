#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/async/serial_queue.h"
#include "app/core/platform/idle_detector.h"
#include "app/core/platform/local_notification.h"
#include "app/core/platform/sleep_inhibitor.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/domain/away_question.h"
#include "app/features/time_tracking/domain/earlier_start.h"
#include "app/features/time_tracking/domain/forced_pause.h"
#include "app/features/time_tracking/domain/session_checkpoint.h"
#include "app/features/time_tracking/domain/session_recovery.h"
#include "app/features/time_tracking/domain/session_timeline.h"
#include "app/features/time_tracking/domain/session_use_cases.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/domain/tracking_display.h"
#include "app/features/time_tracking/domain/tracking_state.h"
#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

// Runs the current work session: starts and stops it, samples idleness once a
// second, pauses and resumes by itself, splits at local midnight, checkpoints
// every ten seconds, stores each finished session and recovers an interrupted
// one at start-up.
//
// Where it stands is one TrackingState, changed only by `next` (the phases and
// events are named there); this class does the effects each step asks for.
// toggle, stop, playTarget and the split at midnight run one after another on
// a serial queue, each on the state the previous one left, so a session is
// stored exactly once however they interleave; a tick that returns after its
// session's generation ended changes nothing.
class TrackingController : public Lifecycle, public TrackingDisplay {
 public:
  struct Dependencies {
    std::shared_ptr<SaveWorkSession> saveWorkSession;
    std::shared_ptr<GetTodayActiveDuration> getTodayActiveDuration;
    std::shared_ptr<IdleDetector> idleDetector;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<LocalNotification> notifications;
    std::shared_ptr<SessionCheckpointStore> checkpointStore;
    std::shared_ptr<SleepInhibitor> sleepInhibitor;
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    // Set when another instance holds the data folder: then the interrupted
    // session is not this instance's to recover, and no session starts.
    TrackingRefusal refusal = TrackingRefusal::none;
    // Where the open session's target went when sync changed the stored
    // rows (merged its project into another device's, took it away);
    // nothing: it stays where it is.
    std::shared_ptr<SessionRepository> sessions = nullptr;
  };

  static constexpr Duration kTickPeriod = std::chrono::seconds(1);
  static constexpr Duration kCheckpointPeriod = std::chrono::seconds(10);
  // How long a machine may take to fall asleep once it has said it will (logind
  // waits at most 5 s for the programs that delay it).
  static constexpr Duration kDayCheckPeriod = std::chrono::minutes(1);
  // A recovery that failed (the database locked by another program, a disk
  // that failed a read) is tried again this often until it stores the session.
  static constexpr Duration kRecoveryRetryPeriod = std::chrono::seconds(10);

  explicit TrackingController(Dependencies dependencies);
  ~TrackingController() override;

  [[nodiscard]] const Observable<TrackingStatus>& status() const override { return _statusValue; }
  [[nodiscard]] const Observable<Duration>& elapsed() const override { return _elapsedValue; }
  [[nodiscard]] const Observable<Duration>& idle() const override { return _idleValue; }
  [[nodiscard]] const Observable<Duration>& todayBase() const override { return _todayBaseValue; }
  [[nodiscard]] const Observable<Duration>& goal() const override { return _goalValue; }
  [[nodiscard]] const Observable<std::optional<std::int64_t>>& currentProjectId() const {
    return _currentProjectIdValue;
  }
  [[nodiscard]] const Observable<std::optional<std::int64_t>>& currentTaskId() const {
    return _currentTaskIdValue;
  }
  [[nodiscard]] const Observable<bool>& stopFailed() const override { return _stopFailedValue; }
  [[nodiscard]] const Observable<TrackingRefusal>& refusal() const override {
    return _refusalValue;
  }

  [[nodiscard]] const Observable<std::optional<Duration>>& awayQuestion() const override {
    return _awayQuestionValue;
  }
  // The checkpoint cannot be written (its file), or may not be (the
  // interrupted session's recovery has not stored it yet).
  [[nodiscard]] const Observable<std::optional<std::string>>& unprotected() const override {
    return _unprotectedValue;
  }
  // True while the open session has an absence that can still be counted as
  // work, asked about or not (the tray offers it then).
  [[nodiscard]] const Observable<bool>& absenceCountable() const { return _absenceCountableValue; }
  // Each time input comes back after a second or more without any, while the
  // session counts active time (the break reminders take a long enough one
  // as the break it was).
  [[nodiscard]] const Observable<InputReturn>& inputReturns() const { return _inputReturnValue; }

  async::Task<void> toggle() override;
  // The idle threshold, the absence question and the goal read again after
  // Settings changed them; a running session pauses at the new threshold from
  // its next tick.
  async::Task<void> applySettingsChange();
  // Starts the current target as if it had been started `ago` (the person
  // was already working, untracked): that time counts as active. Never before
  // today's midnight; nothing while a session is open.
  async::Task<void> startSince(Duration ago);
  // The open session started at `start` instead: the time between counts as
  // active. Refused, changing nothing, before midnight, before the end of
  // the day's previous stored session, or when nothing is open.
  async::Task<std::optional<EarlierStartRefusal>> moveStartTo(LocalDateTime start);
  // Starts the current target as if started at `start`, by the same rules;
  // with a session open, moves its start.
  async::Task<std::optional<EarlierStartRefusal>> startFrom(LocalDateTime start);
  // The same for a target: a session open on it moves its start; one open on
  // another cannot start earlier than now, where it would end.
  async::Task<std::optional<EarlierStartRefusal>> playTargetFrom(std::int64_t projectId,
                                                                 std::optional<std::int64_t> taskId,
                                                                 LocalDateTime start);
  // What the open session is for: kept with it from now on (its checkpoint at
  // once, the session when stored). Refused, changing nothing, when nothing
  // is open or the words break a rule.
  async::Task<std::optional<WordsProblem>> setWords(SessionWords words);
  // The open session's words; empty while stopped.
  [[nodiscard]] const Observable<SessionWords>& words() const { return _wordsValue; }
  // The open session is on this project and task from its start. False when
  // nothing is open.
  async::Task<bool> switchTarget(std::optional<std::int64_t> projectId,
                                 std::optional<std::int64_t> taskId);
  async::Task<AbsenceAnswer> answerAbsence(bool countAsWork) override;
  // The last absence (of the open session, or of the session just stopped)
  // becomes a session of its own on another target, a meeting: the session
  // is cut around it. Fails, changing nothing, when it cannot be stored.
  async::Task<AbsenceAnswer> assignAbsence(std::int64_t projectId,
                                           std::optional<std::int64_t> taskId) override;
  // Playing the tracked target stops it; another target replaces it.
  async::Task<void> playTarget(std::int64_t projectId, std::optional<std::int64_t> taskId);
  async::Task<void> stop();
  // The program is ending (Quit, a logout): the open session is stored as it
  // stands, not as the last checkpoint had it. A session whose stop failed is
  // stored as it stood at that stop. When storing fails, the checkpoint is
  // written at the session's end, so the next start recovers all of it.
  async::Task<void> storeBeforeQuit();
  // The project (task absent) or the task was deleted: a plain start must not
  // track it. Forgetting a task keeps its project as the target.
  async::Task<void> forgetTarget(std::int64_t projectId, std::optional<std::int64_t> taskId);
  [[nodiscard]] bool isTrackingTarget(std::int64_t projectId,
                                      std::optional<std::int64_t> taskId) const;
  void setGoalMessages(std::string title, std::string body) override;
  void setAwayMessages(AwayMessages messages) override { _awayMessages = std::move(messages); }
  // From now on, starting is refused; an open session is left to its stop.
  void refuseStarts(TrackingRefusal why) { _refusalValue.set(why); }

  [[nodiscard]] bool isRunning() const { return _statusValue.get() != TrackingStatus::stopped; }
  // A break on the break screen: its time is the session's idle time, not
  // its work, and the session runs on (its status stays running). At the
  // break's end `countAsWork` (a skipped or postponed break) gives that
  // time back to the work: such a break counts nothing as idle.
  void setOnBreak(bool on, bool countAsWork = false);

  void onInit() override;
  void onClose() override;
  // Reads today's total again whenever stored sessions change by hand, and
  // tells the feed whenever it stores a session itself.
  void follow(std::shared_ptr<StoredSessionsFeed> feed);
  // When the open session started; nothing while stopped.
  [[nodiscard]] std::optional<LocalDateTime> openSince() const;

  // Lets tests wait until every queued operation has finished.
  [[nodiscard]] bool isSettled() const { return _operations.isIdle(); }
  [[nodiscard]] TrackingPhase phase() const { return _state.phase; }

 private:
  async::Task<void> _loadSettings();
  async::Task<void> _applySettingsChange();
  // Stores the interrupted session unless that is done; false while it fails.
  async::Task<bool> _recoverIfPending();
  void _armRecoveryRetry();
  // The open session's checkpoint, written and cleared only once the
  // interrupted one is stored: until then the slot holds the only copy of it.
  async::Task<void> _saveCheckpoint(LocalDateTime at);
  async::Task<void> _clearCheckpoint();
  async::Task<void> _recoverThenRefresh();
  async::Task<void> _refreshToday();
  // While stopped, today's total turns to the new day's at midnight.
  void _armMidnight();
  async::Task<void> _newDayWhileStopped();
  void _announceStored();
  async::Task<void> _start(Duration ago = Duration(0));
  async::Task<std::optional<EarlierStartRefusal>> _moveStartTo(LocalDateTime start);
  async::Task<std::optional<EarlierStartRefusal>> _startFrom(LocalDateTime start);
  async::Task<std::optional<EarlierStartRefusal>> _playTargetFrom(
      std::int64_t projectId, std::optional<std::int64_t> taskId, LocalDateTime start);
  async::Task<bool> _switchTarget(std::optional<std::int64_t> projectId,
                                  std::optional<std::int64_t> taskId);
  async::Task<std::optional<WordsProblem>> _setWords(SessionWords words);
  // The stored sessions of the day `at` is on (none known without a repository).
  async::Task<std::vector<WorkSession>> _storedOnDayOf(LocalDateTime at);
  async::Task<void> _stop();
  async::Task<void> _storeBeforeQuit();
  async::Task<void> _toggle();
  async::Task<void> _playTarget(std::int64_t projectId, std::optional<std::int64_t> taskId);
  async::Task<void> _tick();
  async::Task<AbsenceAnswer> _answerAbsence(bool countAsWork);
  async::Task<AbsenceAnswer> _answerAfterStop(bool countAsWork);
  async::Task<AbsenceAnswer> _assignAbsence(std::int64_t projectId,
                                            std::optional<std::int64_t> taskId);
  async::Task<AbsenceAnswer> _assignAfterStop(std::int64_t projectId,
                                              std::optional<std::int64_t> taskId);
  // Asks about the absence that has just ended when it was long enough, and
  // drops the question when a new absence begins.
  void _followAbsences(bool wasIdling);
  void _notifyAwayQuestion(Duration away);
  void _publishAbsence();
  // Ends the question on screen and in the notification (its answer is
  // no longer taken from there).
  // Moves the question's machine and shows what it now asks.
  void _moveAwayQuestion(AwayQuestionEvent event, Duration length = Duration(0));
  async::Task<void> _rolloverDay(ClockReading reading, std::uint64_t generation);
  void _onPowerEvent(PowerEvent event);
  void _maybeNotifyGoal();
  void _enterSleep();
  // Ends the pause of an announced sleep whose wake was never announced.
  void _endSleepPauseIfAwake(ClockReading now, double idleSeconds);
  // Moves to the state `event` leads to and returns the effects it asks for;
  // the caller does them.
  TrackingEffect _apply(TrackingEvent event);
  // Does the effects that take no waiting, in a fixed order; `at` is the
  // time a checkpoint is written for (now when absent).
  void _perform(TrackingEffect effects, std::optional<LocalDateTime> at);
  void _publishTimeline();
  // The open session as a checkpoint taken at `at`.
  [[nodiscard]] SessionCheckpoint _checkpointAt(LocalDateTime at) const;
  void _writeCheckpoint(LocalDateTime at);
  async::Task<void> _writeCheckpointThenAllowSleep(LocalDateTime at);
  async::Task<void> _storeTimeline(LocalDateTime endedAt);

  Observable<TrackingStatus> _statusValue{TrackingStatus::stopped};
  Observable<Duration> _elapsedValue{Duration(0)};
  Observable<Duration> _idleValue{Duration(0)};
  Observable<Duration> _todayBaseValue{Duration(0)};
  Observable<Duration> _goalValue{Duration(0)};
  Observable<std::optional<std::int64_t>> _currentProjectIdValue;
  Observable<std::optional<std::int64_t>> _currentTaskIdValue;
  Observable<SessionWords> _wordsValue;
  // True while the open session could not be stored by a stop; the next stop
  // tries again with the session as it stood at the first press.
  Observable<bool> _stopFailedValue{false};
  // Not none while starting is refused; a start then does nothing and the
  // screens say why.
  Observable<TrackingRefusal> _refusalValue{TrackingRefusal::none};
  Observable<std::optional<Duration>> _awayQuestionValue;
  Observable<bool> _absenceCountableValue{false};
  Observable<InputReturn> _inputReturnValue;
  // The input idle time the last tick was told.
  double _inputIdleSeconds = 0.0;

  Dependencies _deps;
  const Clock& _clock;
  RecoverInterruptedSession _recovery;
  async::SerialQueue _operations{taskScope()};
  TrackingState _state;

  std::unique_ptr<Timer> _ticker;
  std::optional<Subscription> _powerSubscription;
  std::optional<SessionTimeline> _timeline;
  Duration _idleThreshold = std::chrono::seconds(30);
  // Absences at least this long are asked about; zero never asks.
  Duration _awayQuestionAfter = std::chrono::minutes(5);
  // A screen lock or a sleep in force (an input of the next observation).
  ForcedPause _forcedPause;
  bool _onBreak = false;
  // The absence going on is a break's: no question is asked about it.
  bool _breakAbsence = false;
  // On the awake clock, so that moving the wall clock neither delays nor
  // hurries the next checkpoint.
  std::optional<Duration> _lastCheckpointAt;
  // The end of a session whose storing failed: a retry stores it as it was.
  std::optional<LocalDateTime> _stoppedAt;
  // The local day the session is on and the instant the next one begins:
  // the tick compares instants instead of asking the time zone every second.
  struct SessionDay {
    LocalDateTime start;
    LocalDateTime nextStart;
    static SessionDay of(const LocalDateTime& at);
  };
  std::optional<SessionDay> _day;
  AwayMessages _awayMessages;
  AwayQuestionState _awayQuestion;
  // The last absence of the session stored by the last stop, until the next
  // start: it may still be counted as work, in the stored session.
  struct StoppedAbsence {
    LocalDateTime sessionStart;
    Absence absence;
  };
  std::optional<StoppedAbsence> _stoppedAbsence;
  // The last absence's part in the session stored at the last midnight
  // (all of it when it ended before): its question, count and cut still
  // include that part. `_priorDayContinues`: the absence went on across
  // midnight, so the open session's first absence is the rest of it.
  std::optional<StoppedAbsence> _priorDayAbsence;
  bool _priorDayContinues = false;
  // The last absence as the person sees it, whichever sessions hold it.
  struct LastAbsence {
    const Absence* live = nullptr;
    StoppedAbsence* priorDay = nullptr;
    Duration length{0};
    bool countable = false;
  };
  [[nodiscard]] LastAbsence _lastAbsence();
  async::Task<void> _countPriorDayPart();
  // Parts cut from the open session while they are being stored: the
  // checkpoint carries them until they are.
  std::vector<WorkSession> _carved;
  std::string _goalTitle;
  std::string _goalBody;
  std::optional<LocalDateTime> _goalNotifiedAt;

  std::optional<Subscription> _storedSessions;
  async::Task<void> _followTarget();
  Observable<std::optional<std::string>> _unprotectedValue;
  std::optional<Subscription> _checkpointProblems;
  // Why the last recovery failed, while it is to be tried again.
  std::optional<std::string> _recoveryProblem;
  void _publishUnprotected();
  std::shared_ptr<StoredSessionsFeed> _feed;
  bool _announcing = false;
  bool _quitting = false;
  std::unique_ptr<Timer> _midnight;
  // The checkpoint left by a crash is not stored yet (its recovery failed, or
  // has not run): no checkpoint is written or cleared meanwhile.
  bool _recoveryPending = true;
  bool _reportedRecoveryFailure = false;
  std::unique_ptr<Timer> _recoveryRetry;
  // The day today's total was read for.
  LocalDateTime _todayOf;
};

}  // namespace vimo
