#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/desktop_shell.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// The tray follows tracking: its menu offers "Start tracking" or "Stop", and
// its tooltip reads "Vimo-vimo — REC 01:02:03". The tooltip is written when
// the status changes and once a minute while running, never every second:
// each write is a signal to the desktop's tray host.
class TrayTrackingStatus {
 public:
  static constexpr Duration kRunningRefresh = std::chrono::minutes(1);

  TrayTrackingStatus(DesktopShell& shell, std::shared_ptr<TrackingController> tracking,
                     TimerFactory& timers, std::function<const AppLocalizations&()> texts);

  // Writes the entry and the tooltip again, as after a language switch.
  void refresh();

  [[nodiscard]] static std::string toolTip(const AppLocalizations& texts, TrackingStatus status,
                                           Duration active);

 private:
  void _follow(TrackingStatus status);

  DesktopShell& _shell;
  std::shared_ptr<TrackingController> _tracking;
  TimerFactory& _timers;
  std::function<const AppLocalizations&()> _texts;
  std::unique_ptr<Timer> _minutes;
  std::optional<Subscription> _status;
};

}  // namespace vimo
