#include "app/features/time_tracking/presentation/tray_tracking_status.h"

#include "app/core/async/fire_and_forget.h"
#include "app/core/utils/format_hms.h"

namespace vimo {

TrayTrackingStatus::TrayTrackingStatus(DesktopShell& shell,
                                       std::shared_ptr<TrackingController> tracking,
                                       TimerFactory& timers,
                                       std::function<const AppLocalizations&()> texts)
    : _shell(shell), _tracking(std::move(tracking)), _timers(timers), _texts(std::move(texts)) {
  _status.emplace(
      _tracking->status().subscribe([this](TrackingStatus status) { _follow(status); }));
  _follow(_tracking->status().get());
}

void TrayTrackingStatus::refresh() { _follow(_tracking->status().get()); }

std::string TrayTrackingStatus::toolTip(const AppLocalizations& texts, TrackingStatus status,
                                        Duration active) {
  // The status words are the main screen's.
  switch (status) {
    case TrackingStatus::running:
      return texts.cardTitle() + " — " + texts.statusRunning() + " " + formatHms(active);
    case TrackingStatus::paused:
      return texts.cardTitle() + " — " + texts.statusPaused() + " " + formatHms(active);
    case TrackingStatus::stopped:
      break;
  }
  return texts.cardTitle() + " — " + texts.statusStopped();
}

void TrayTrackingStatus::_follow(TrackingStatus status) {
  const auto& texts = _texts();
  auto tracking = _tracking;
  _shell.setTrackingEntry(
      status == TrackingStatus::stopped ? texts.startTracking() : texts.stop(), texts.quit(),
      [tracking] { async::startWithoutWaiting(tracking->toggle(), "the tray's tracking entry"); });
  _shell.setToolTip(toolTip(texts, status, _tracking->elapsed().get()));
  if (status != TrackingStatus::running) {
    _minutes.reset();
  } else if (!_minutes) {
    _minutes = _timers.periodic(kRunningRefresh, [this] {
      _shell.setToolTip(toolTip(_texts(), _tracking->status().get(), _tracking->elapsed().get()));
    });
  }
}

}  // namespace vimo
