/*
 * Keeps the desktop tray in step with tracking through three subscriptions: status, elapsed time
 * and whether an absence can be counted. A status change rewrites the whole tray through _follow,
 * while the other two touch only the tooltip or the absence entry. Menu clicks go the other way,
 * as controller coroutines started without waiting.
 */
#include "app/features/time_tracking/presentation/tray_tracking_status.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

TrayTrackingStatus::TrayTrackingStatus(DesktopShell& shell,
                                       std::shared_ptr<TrackingController> tracking,
                                       std::function<const AppLocalizations&()> texts)
    : _shell(shell), _tracking(std::move(tracking)), _texts(std::move(texts)) {
  _status.emplace(
      _tracking->status().subscribe([this](TrackingStatus status) { _follow(status); }));
  _elapsed.emplace(_tracking->elapsed().subscribe([this](Duration elapsed) {
    const auto minute = std::chrono::duration_cast<std::chrono::minutes>(elapsed).count();
    // While stopped the tooltip carries no time, so elapsed changes are ignored. Going from 59 s
    // to 60 s turns the minute from 0 to 1 and writes once.
    if (_tracking->status().get() != TrackingStatus::stopped && minute != _shownMinute)
      _writeToolTip();
  }));
  _absence.emplace(_tracking->absenceCountable().subscribe([this](bool) { _writeAwayEntry(); }));
  _follow(_tracking->status().get());
}

void TrayTrackingStatus::refresh() { _follow(_tracking->status().get()); }

void TrayTrackingStatus::_writeAwayEntry() {
  auto tracking = _tracking;
  _shell.setAwayEntry(tracking->absenceCountable().get() ? _texts().countLastAbsenceAsWork() : "",
                      [tracking] {
                        // The pointer is passed as a parameter because the coroutine frame keeps
                        // its own copy; a capture would die with this temporary lambda while the
                        // task may still be suspended.
                        async::startWithoutWaiting(
                            [](std::shared_ptr<TrackingController> to) -> async::Task<void> {
                              co_await to->answerAbsence(true);
                            }(tracking),
                            "the tray's absence entry");
                      });
}

std::string TrayTrackingStatus::toolTip(const AppLocalizations& texts, TrackingStatus status,
                                        Duration active) {
  // The status words are the main screen's.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(active).count();
  // 59 minutes stays in minutes; 62 becomes 1 hour and 2 minutes.
  const auto time = minutes < 60 ? texts.minutesValue(minutes)
                                 : texts.hoursAndMinutes(minutes / 60, minutes % 60);
  switch (status) {
    case TrackingStatus::running:
      return texts.cardTitle() + " — " + texts.statusRunning() + " " + time;
    case TrackingStatus::paused:
      return texts.cardTitle() + " — " + texts.statusPaused() + " " + time;
    case TrackingStatus::stopped:
      break;
  }
  return texts.cardTitle() + " — " + texts.statusStopped();
}

void TrayTrackingStatus::_follow(TrackingStatus status) {
  const auto& texts = _texts();
  auto tracking = _tracking;
  _shell.setMenuWords(texts.showWindow(), texts.quit());
  // Both labels run toggle, so a click acts on the session as it is then, even if the label is out
  // of date.
  _shell.setTrackingEntry(
      status == TrackingStatus::stopped ? texts.startTracking() : texts.stop(),
      [tracking] { async::startWithoutWaiting(tracking->toggle(), "the tray's tracking entry"); });
  _writeAwayEntry();
  _shell.setTrayState(status == TrackingStatus::running  ? DesktopShell::TrayState::running
                      : status == TrackingStatus::paused ? DesktopShell::TrayState::paused
                                                         : DesktopShell::TrayState::stopped);
  // Needed even within the same minute, since the status word may have changed.
  _writeToolTip();
}

void TrayTrackingStatus::_writeToolTip() {
  const auto elapsed = _tracking->elapsed().get();
  _shownMinute = std::chrono::duration_cast<std::chrono::minutes>(elapsed).count();
  _shell.setToolTip(toolTip(_texts(), _tracking->status().get(), elapsed));
}

}  // namespace vimo
