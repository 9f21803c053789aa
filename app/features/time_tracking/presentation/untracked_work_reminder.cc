#include "app/features/time_tracking/presentation/untracked_work_reminder.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

namespace {
constexpr const char* kStart = "start";
constexpr const char* kNotNow = "notNow";
}  // namespace

UntrackedWorkReminder::UntrackedWorkReminder(Dependencies dependencies)
    : _deps(std::move(dependencies)) {}

void UntrackedWorkReminder::onInit() {
  const auto& status = _deps.findTrackingStatus();
  _stopped = status.get() == TrackingStatus::stopped;
  _statusSubscription = status.subscribe([this](TrackingStatus now) {
    const bool stopped = now == TrackingStatus::stopped;
    if (stopped == _stopped) return;
    _stopped = stopped;
    _follow();
  });
  async::startWithoutWaiting(applySettingsChange(), "reading the untracked-work setting");
}

void UntrackedWorkReminder::onClose() {
  _statusSubscription.cancel();
  ++_run;
  _sampler.reset();
}

async::Task<void> UntrackedWorkReminder::applySettingsChange() {
  co_await _reload();
  _follow();
}

async::Task<void> UntrackedWorkReminder::_reload() {
  _after = co_await _deps.settings->untrackedWorkAfter();
  _idleThreshold = co_await _deps.settings->idleThreshold();
}

void UntrackedWorkReminder::_follow() {
  ++_run;
  _sampler.reset();
  _activeSince.reset();
  _askedThisStretch = false;
  ++_stretch;
  if (!_stopped || _after <= Duration(0)) return;
  // Whoever just stopped tracking (or turned this on) is at the keyboard:
  // the stretch begins now, never before, so that starting from it cannot
  // overlap the session just stored.
  _activeSince = _deps.clock->reading().awake;
  _sampler = _deps.timers->periodic(kSamplePeriod, [this, run = _run] {
    async::startWithoutWaiting(_sample(run), "watching for untracked work");
  });
}

async::Task<void> UntrackedWorkReminder::_sample(std::uint64_t run) {
  double idleSeconds = 0.0;
  try {
    idleSeconds = co_await _deps.idle->idleSeconds();
  } catch (const std::exception&) {
    co_return;  // no idle time, no activity to tell of
  }
  if (run != _run) co_return;
  const auto now = _deps.clock->reading().awake;
  const auto idle =
      std::chrono::duration_cast<Duration>(std::chrono::duration<double>(idleSeconds));
  if (idle >= _idleThreshold) {
    _activeSince.reset();  // the stretch ended; the next input begins another
    _askedThisStretch = false;
    ++_stretch;
    co_return;
  }
  if (!_activeSince) _activeSince = now;
  if (_askedThisStretch || (_silentUntil && now < *_silentUntil)) co_return;
  const auto worked = now - *_activeSince;
  if (worked < _after) co_return;
  if (_deps.hold && co_await _deps.hold->holds()) co_return;  // asked again at the next sample
  if (run != _run || _askedThisStretch) co_return;
  _askedThisStretch = true;
  co_await _ask(worked);
}

async::Task<void> UntrackedWorkReminder::_ask(Duration worked) {
  if (!_messages.title) co_return;  // before the screen handed its texts
  // The answer may come after the reminder closed: its scope says so.
  co_await _deps.notifications->showQuestion(
      _messages.title(worked), "", {{kStart, _messages.startTracking}, {kNotNow, _messages.notNow}},
      [this, open = taskScope().flag(), stretch = _stretch](const std::string& choice) {
        if (open->open) _answer(choice, stretch);
      });
}

void UntrackedWorkReminder::_answer(const std::string& choice, std::uint64_t stretch) {
  const auto now = _deps.clock->reading().awake;
  if (choice == kNotNow) {
    _silentUntil = now + kNotNowSilence;
    return;
  }
  if (choice != kStart || !_stopped) return;
  // Counted from the stretch the question was about while it still goes on;
  // after a pause as long as the idle threshold, from now: the time away
  // was not work.
  const bool sameStretch = stretch == _stretch && _activeSince;
  async::startWithoutWaiting(_deps.startSince(sameStretch ? now - *_activeSince : Duration(0)),
                             "starting the untracked work");
}

}  // namespace vimo
