/*
 * Turns the stored sessions of the last days into the tray's menu entries. A change in the feed
 * starts a read of the sessions, which ends in _publish(); a change of the board or the tracking
 * state goes straight to _publish(), which works from the sessions read last.
 */
#include "app/features/projects/presentation/tray_recent_targets.h"

#include <glib.h>

#include "app/core/async/fire_and_forget.h"

namespace vimo {

TrayRecentTargets::TrayRecentTargets(DesktopShell& shell, Dependencies dependencies)
    : _shell(shell), _deps(std::move(dependencies)) {
  _subscriptions.push_back(_deps.feed->subscribe([this] { _read(); }));
  const auto publish = [this](const auto&) { _publish(); };
  _subscriptions.push_back(_deps.board->projects().subscribe(publish));
  _subscriptions.push_back(_deps.board->tasksByProject().subscribe(publish));
  _subscriptions.push_back(_deps.tracking->currentProjectId().subscribe(publish));
  _subscriptions.push_back(_deps.tracking->currentTaskId().subscribe(publish));
  // A stop stores a session: it becomes the latest, and may be switched to.
  _subscriptions.push_back(_deps.tracking->status().subscribe(publish));
  _read();
}

// Both steps let go of this object: unfinished reads are closed first, then the menu loses the
// callback that captured `this`.
TrayRecentTargets::~TrayRecentTargets() {
  closeTaskScope();
  _shell.setTargetEntries({}, nullptr);
}

void TrayRecentTargets::_read() {
  async::startWithoutWaiting(_readSessions(), "reading the tray's recent targets");
}

async::Task<void> TrayRecentTargets::_readSessions() {
  const auto mine = ++_reads;
  ++_reading;
  const auto now = _deps.clock->now();
  std::vector<WorkSession> read;
  try {
    // The range starts 60 days before today's start and ends at tomorrow's, so sessions of today
    // are within it.
    read = co_await _deps.sessions->sessionsBetween(now.startOfDay().addDays(-kDaysBack),
                                                    now.startOfDay().addDays(1));
  } catch (const std::exception& e) {
    // The menu keeps what it showed; the next change reads again.
    g_printerr("vimo: the tray's recent targets could not be read: %s\n", e.what());
    --_reading;
    co_return;
  }
  --_reading;
  // A later read has begun, so this result is dropped: if read 1 ends after read 2 has started, 1
  // differs from 2 and the older sessions never replace newer ones.
  if (mine != _reads) co_return;
  _sessions = std::move(read);
  _publish();
}

void TrayRecentTargets::_publish() {
  std::optional<RecentTarget> tracked;
  const auto& tracking = *_deps.tracking;
  if (tracking.isRunning() && tracking.currentProjectId().get())
    tracked = RecentTarget{*tracking.currentProjectId().get(), tracking.currentTaskId().get(), ""};
  _shown = recentTargets(_sessions, _deps.board->projects().get(),
                         _deps.board->tasksByProject().get(), tracked, kShown);
  std::vector<std::string> names;
  for (const auto& target : _shown) names.push_back(target.name);
  auto tracker = _deps.tracking;
  // The callback looks its index up in _shown when it is clicked; _shown and the names are
  // replaced in the same call, so their positions agree.
  _shell.setTargetEntries(std::move(names), [this, tracker](std::size_t index) {
    if (index >= _shown.size()) return;
    const auto& target = _shown[index];
    async::startWithoutWaiting(tracker->playTarget(target.projectId, target.taskId),
                               "a target from the tray");
  });
}

}  // namespace vimo
