#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/state/observable.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/sync/presentation/sync_service.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "protocol/remote_control.h"

namespace vimo {

// Carries out what the command line, the D-Bus actions and scripts ask of the
// running program, through the same tracking controller as the buttons, and
// answers their questions about the status. Project and task names are
// matched exactly among the active ones; nothing is created on the way.
class RemoteControlController : public async::OwnsItsTasks {
 public:
  struct Dependencies {
    std::shared_ptr<protocol::RemoteControl> remote;
    std::shared_ptr<TrackingController> tracking;
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<TaskRepository> tasks;
    // The texts in the language the window shows now.
    std::function<const AppLocalizations&()> texts;
    // Ends the program as the tray's "Quit" does.
    std::function<void()> quit;
    // Sync's setup and status; absent, configureSync is refused.
    std::shared_ptr<SyncService> sync;
    // Where "09:40" and "20m ago" are read from.
    const Clock* clock = nullptr;
  };

  explicit RemoteControlController(Dependencies dependencies);
  ~RemoteControlController();
  RemoteControlController(const RemoteControlController&) = delete;
  RemoteControlController& operator=(const RemoteControlController&) = delete;

  // Takes the requests that waited for the application, and those to come.
  void attach();
  // Nothing when done; otherwise why not, for the person who asked.
  async::Task<std::optional<std::string>> carryOut(protocol::RemoteRequest request);
  [[nodiscard]] protocol::RemoteStatus status() const;

 private:
  async::Task<std::optional<std::string>> _start(const protocol::RemoteRequest& request);
  [[nodiscard]] std::optional<std::string> _refusal() const;
  // The instant `since` names, today.
  [[nodiscard]] LocalDateTime _instantOf(const protocol::SinceWhen& since) const;
  [[nodiscard]] std::string _explain(const EarlierStartRefusal& refusal) const;
  // The open session's words as the request changes them; a refusal's text.
  async::Task<std::optional<std::string>> _setWords(const protocol::RemoteRequest& request);
  // Finds the names of the tracked project and task, then tells the listeners.
  async::Task<void> _announce();

  Dependencies _deps;
  std::string _projectName;
  std::string _taskName;
  std::vector<Subscription> _subscriptions;
  // Each change starts an announcement; only the latest one's names count.
  std::uint64_t _announcements = 0;
};

}  // namespace vimo
