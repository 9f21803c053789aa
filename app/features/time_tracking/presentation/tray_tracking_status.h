#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/desktop_shell.h"
#include "app/core/state/observable.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// The tray follows tracking: its menu offers "Start tracking" or "Stop" (and
// "Count last absence as work" while the open session has one), its
// picture shows the status, and its tooltip reads "Vimo-vimo — REC 1 h 02 min".
// The tooltip is written when the status changes and when the shown minute
// does, never every second: each write is a signal to the desktop's tray
// host, which shows what it was last given. So it shows whole minutes, each
// current for the whole of its minute (seconds would be up to a minute old
// whenever the pointer rests on the icon). The minute turns with the
// session's own time, so it follows pauses and resumes without a timer.
class TrayTrackingStatus {
 public:
  TrayTrackingStatus(DesktopShell& shell, std::shared_ptr<TrackingController> tracking,
                     std::function<const AppLocalizations&()> texts);

  // Writes the entry and the tooltip again, as after a language switch.
  void refresh();

  [[nodiscard]] static std::string toolTip(const AppLocalizations& texts, TrackingStatus status,
                                           Duration active);

 private:
  void _follow(TrackingStatus status);

  DesktopShell& _shell;
  std::shared_ptr<TrackingController> _tracking;
  std::function<const AppLocalizations&()> _texts;
  void _writeToolTip();
  void _writeAwayEntry();

  std::optional<std::int64_t> _shownMinute;
  std::optional<Subscription> _status;
  std::optional<Subscription> _elapsed;
  std::optional<Subscription> _absence;
};

}  // namespace vimo
