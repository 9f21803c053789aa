#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/async/fire_and_forget.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/projects/domain/name_rules.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/reports/domain/rate_book.h"
#include "app/features/time_tracking/domain/session_repository.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// Everything the projects-and-tasks board shows: the active projects, their
// tasks, and today's saved active time of each; and the board's actions.
// Each observable is replaced as a whole, so observers hear of a change once.
class ProjectBoardController : public Lifecycle {
 public:
  using TaskMap = std::map<std::int64_t, std::vector<Task>>;
  using TotalsMap = std::map<std::int64_t, std::int64_t>;  // id -> milliseconds

  ProjectBoardController(std::shared_ptr<ProjectRepository> projects,
                         std::shared_ptr<TaskRepository> tasks,
                         std::shared_ptr<SessionRepository> sessions,
                         std::shared_ptr<TrackingController> tracking, const Clock& clock,
                         std::shared_ptr<RateBook> rates = nullptr);

  [[nodiscard]] const Observable<std::vector<Project>>& projects() const { return _projectsValue; }
  [[nodiscard]] const Observable<TaskMap>& tasksByProject() const { return _tasksByProjectValue; }
  [[nodiscard]] const Observable<TotalsMap>& todayByProject() const { return _todayByProjectValue; }
  [[nodiscard]] const Observable<TotalsMap>& todayByTask() const { return _todayByTaskValue; }
  // Off the board: archived projects, and archived tasks of any project.
  [[nodiscard]] const Observable<std::vector<Project>>& archivedProjects() const {
    return _archivedProjectsValue;
  }
  [[nodiscard]] const Observable<std::vector<Task>>& archivedTasks() const {
    return _archivedTasksValue;
  }
  // The name a project or a task of `projectId` may not take, said as the
  // board says it; none when it may. `except`: the one being renamed.
  [[nodiscard]] std::optional<NameProblem> projectNameProblem(
      const std::string& name, std::optional<std::int64_t> except = std::nullopt) const;
  [[nodiscard]] std::optional<NameProblem> taskNameProblem(
      std::int64_t projectId, const std::string& name,
      std::optional<std::int64_t> except = std::nullopt) const;
  // How the board tells two names apart; plain equality until the screen
  // gives its language's.
  void setNameComparison(SameName sameName) { _sameName = std::move(sameName); }

  async::Task<void> load();
  async::Task<void> refreshToday();
  async::Task<void> createProject(std::string name);
  async::Task<void> createTask(std::int64_t projectId, std::string name);
  // Refused as a new name is (nothing written).
  async::Task<std::optional<NameProblem>> renameProject(std::int64_t projectId, std::string name);
  async::Task<std::optional<NameProblem>> renameTask(Task task, std::string name);
  // Off the board or back on it; its sessions, rate and name stay.
  async::Task<void> setProjectArchived(std::int64_t projectId, bool archived);
  async::Task<void> setTaskArchived(std::int64_t taskId, bool archived);
  // How many stored sessions name it: asked before a deletion.
  async::Task<std::int64_t> projectSessions(std::int64_t projectId);
  async::Task<std::int64_t> taskSessions(std::int64_t taskId);
  // Whether the running session tracks it (a task: or its project's card
  // for a project): it cannot be deleted or archived until stopped.
  [[nodiscard]] bool tracksProject(std::int64_t projectId) const;
  [[nodiscard]] bool tracksTask(std::int64_t taskId) const;
  // Each returns what it took away, for undoDelete. A session tracking the
  // target is stopped and stored first; the target is no longer the one a
  // plain start tracks.
  async::Task<DeletedTarget> deleteProject(Project project);
  async::Task<DeletedTarget> deleteTask(Task task);
  async::Task<void> undoDelete(DeletedTarget deleted);
  async::Task<void> playProject(std::int64_t projectId);
  async::Task<void> playTask(std::int64_t projectId, std::int64_t taskId);

  [[nodiscard]] std::vector<Task> tasksOf(std::int64_t projectId) const;
  [[nodiscard]] Duration projectToday(std::int64_t projectId) const;
  [[nodiscard]] Duration taskToday(std::int64_t taskId) const;

  [[nodiscard]] TrackingController& tracking() const { return *_tracking; }
  // The hourly rates the board's menus set; none where the board offers no rates.
  [[nodiscard]] const std::shared_ptr<RateBook>& rates() const { return _rates; }

  void onInit() override;
  void onClose() override { _storedSessions.reset(); }
  // Reads its projects, tasks and today's times again whenever stored data
  // changes other than through the board: a stop, a hand edit, or another
  // device's projects and sessions arriving through sync.
  void follow(StoredSessionsFeed& feed) {
    _storedSessions =
        feed.subscribe([this] { async::startWithoutWaiting(load(), "reloading the board"); });
  }

 private:
  Observable<std::vector<Project>> _projectsValue;
  Observable<TaskMap> _tasksByProjectValue;
  Observable<TotalsMap> _todayByProjectValue;
  Observable<TotalsMap> _todayByTaskValue;
  Observable<std::vector<Project>> _archivedProjectsValue;
  Observable<std::vector<Task>> _archivedTasksValue;
  SameName _sameName = [](const std::string& a, const std::string& b) { return a == b; };
  std::shared_ptr<ProjectRepository> _projects;
  std::shared_ptr<TaskRepository> _tasks;
  std::shared_ptr<SessionRepository> _sessions;
  std::shared_ptr<TrackingController> _tracking;
  const Clock& _clock;
  std::shared_ptr<RateBook> _rates;
  std::optional<Subscription> _storedSessions;
};

// The active projects alone, for the statistics screen's project filter.
class ProjectsController : public Lifecycle {
 public:
  explicit ProjectsController(std::shared_ptr<ProjectRepository> projects)
      : _projects(std::move(projects)) {}

  [[nodiscard]] const Observable<std::vector<Project>>& projects() const { return _projectsValue; }

  async::Task<void> load();
  void onInit() override;

 private:
  Observable<std::vector<Project>> _projectsValue;
  std::shared_ptr<ProjectRepository> _projects;
};

// Leading and trailing white space removed.
std::string trimmed(const std::string& text);

}  // namespace vimo
