#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/platform/desktop_shell.h"
#include "app/core/time/clock.h"
#include "app/features/projects/domain/recent_targets.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/time_tracking/domain/session_repository.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// The tray as a remote: its menu lists the targets worked on last, to start
// or switch to in one click. Read again when sessions are stored or edited,
// when the board's projects and tasks change (a rename, an archive) and when
// another target starts.
// lifetime: the tray's targets are the application's, which outlives the
// main loop that resumes their reads.
class TrayRecentTargets : public async::OwnsItsTasks {
 public:
  static constexpr std::size_t kShown = 5;
  // How far back a target still counts as recent.
  static constexpr int kDaysBack = 60;

  struct Dependencies {
    std::shared_ptr<SessionRepository> sessions;
    std::shared_ptr<StoredSessionsFeed> feed;
    std::shared_ptr<TrackingController> tracking;
    std::shared_ptr<ProjectBoardController> board;
    const Clock* clock = nullptr;
  };

  TrayRecentTargets(DesktopShell& shell, Dependencies dependencies);
  ~TrayRecentTargets();
  TrayRecentTargets(const TrayRecentTargets&) = delete;
  TrayRecentTargets& operator=(const TrayRecentTargets&) = delete;

  [[nodiscard]] const std::vector<RecentTarget>& shown() const { return _shown; }
  // Lets tests wait for the reads.
  [[nodiscard]] bool isSettled() const { return _reading == 0; }

 private:
  void _read();
  async::Task<void> _readSessions();
  void _publish();

  DesktopShell& _shell;
  Dependencies _deps;
  std::vector<WorkSession> _sessions;
  std::vector<RecentTarget> _shown;
  std::vector<Subscription> _subscriptions;
  int _reading = 0;
  std::uint64_t _reads = 0;
};

}  // namespace vimo
