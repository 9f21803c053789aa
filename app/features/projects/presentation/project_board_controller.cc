/*
 * Holds the state of the project board and carries out its actions. A change goes through a check,
 * then the repository, then load(), which reads the lists again and publishes them to the views,
 * so the stored data stays the one source. Today's totals are kept apart and can be refreshed
 * alone. Actions that touch the tracked target also consult the tracking controller: archiving is
 * refused, while deleting stops a running session first. ProjectsController is a smaller sibling
 * that loads just the active projects.
 */
#include "app/features/projects/presentation/project_board_controller.h"

#include "app/core/async/fire_and_forget.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {

// For "  Web " the first non-blank is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters are
// kept. Text of blanks alone returns early, because substr would throw on npos; the empty result
// is then refused by nameProblem.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

ProjectBoardController::ProjectBoardController(std::shared_ptr<ProjectRepository> projects,
                                               std::shared_ptr<TaskRepository> tasks,
                                               std::shared_ptr<SessionRepository> sessions,
                                               std::shared_ptr<TrackingController> tracking,
                                               const Clock& clock, std::shared_ptr<RateBook> rates)
    : _projects(std::move(projects)),
      _tasks(std::move(tasks)),
      _sessions(std::move(sessions)),
      _tracking(std::move(tracking)),
      _clock(clock),
      _rates(std::move(rates)) {}

void ProjectBoardController::onInit() {
  async::startWithoutWaiting(load(), "loading the project board");
}

async::Task<void> ProjectBoardController::load() {
  auto loadedProjects = co_await _projects->activeProjects();
  auto archivedProjects = co_await _projects->archivedProjects();
  auto archivedTasks = co_await _tasks->archivedTasks();
  const auto tasks = co_await _tasks->activeTasks();
  TaskMap grouped;
  // Tasks arrive sorted by name, and appending keeps that order within each project.
  for (const auto& task : tasks) grouped[task.projectId].push_back(task);
  // Published only after all four reads are done, so a read that fails leaves the lists on the
  // board as they were.
  _archivedProjectsValue.set(std::move(archivedProjects));
  _archivedTasksValue.set(std::move(archivedTasks));
  _projectsValue.set(std::move(loadedProjects));
  _tasksByProjectValue.set(std::move(grouped));
  co_await refreshToday();
}

// Archived names count as taken too. A rename passes the project's own id as the exception, so
// that changing only the case of a name is no clash with itself.
std::optional<NameProblem> ProjectBoardController::projectNameProblem(
    const std::string& name, std::optional<std::int64_t> except) const {
  std::vector<std::string> taken;
  for (const auto* list : {&_projectsValue.get(), &_archivedProjectsValue.get()}) {
    for (const auto& project : *list) {
      // Without an exception each project counts; comparing ids alone would then leave out one
      // that has no id.
      if (!except || project.id != except) taken.push_back(project.name);
    }
  }
  return nameProblem(trimmed(name), taken, _sameName);
}

// Names need to differ only within one project, so two projects may each have a task of the same
// name.
std::optional<NameProblem> ProjectBoardController::taskNameProblem(
    std::int64_t projectId, const std::string& name, std::optional<std::int64_t> except) const {
  std::vector<std::string> taken;
  auto add = [&](const Task& task) {
    if (task.projectId == projectId && (!except || task.id != except)) taken.push_back(task.name);
  };
  for (const auto& task : tasksOf(projectId)) add(task);
  // The archived tasks of all projects are in one list, which is why add() checks the project.
  for (const auto& task : _archivedTasksValue.get()) add(task);
  return nameProblem(trimmed(name), taken, _sameName);
}

// A refused name is the returned value, and nullopt means it was stored and the board reloaded.
async::Task<std::optional<NameProblem>> ProjectBoardController::renameProject(
    std::int64_t projectId, std::string name) {
  const auto clean = trimmed(name);
  if (const auto problem = projectNameProblem(clean, projectId)) co_return problem;
  co_await _projects->rename(projectId, clean);
  co_await load();
  co_return std::nullopt;
}

async::Task<std::optional<NameProblem>> ProjectBoardController::renameTask(Task task,
                                                                           std::string name) {
  // Without an id there is no stored row to rename.
  if (!task.id) co_return NameProblem::empty;
  const auto clean = trimmed(name);
  if (const auto problem = taskNameProblem(task.projectId, clean, task.id)) co_return problem;
  co_await _tasks->rename(*task.id, clean);
  co_await load();
  co_return std::nullopt;
}

// Archiving the tracked project does nothing and reports nothing; unarchiving is never held back.
async::Task<void> ProjectBoardController::setProjectArchived(std::int64_t projectId,
                                                             bool archived) {
  if (archived && tracksProject(projectId)) co_return;
  co_await _projects->setArchived(projectId, archived);
  co_await load();
}

async::Task<void> ProjectBoardController::setTaskArchived(std::int64_t taskId, bool archived) {
  if (archived && tracksTask(taskId)) co_return;
  co_await _tasks->setArchived(taskId, archived);
  co_await load();
}

async::Task<std::int64_t> ProjectBoardController::projectSessions(std::int64_t projectId) {
  return _projects->sessionCount(projectId);
}

async::Task<std::int64_t> ProjectBoardController::taskSessions(std::int64_t taskId) {
  return _tasks->sessionCount(taskId);
}

// Any status other than stopped counts as tracking. With no current project the comparison is
// simply false.
bool ProjectBoardController::tracksProject(std::int64_t projectId) const {
  return _tracking->status().get() != TrackingStatus::stopped &&
         _tracking->currentProjectId().get() == projectId;
}

bool ProjectBoardController::tracksTask(std::int64_t taskId) const {
  return _tracking->status().get() != TrackingStatus::stopped &&
         _tracking->currentTaskId().get() == taskId;
}

async::Task<void> ProjectBoardController::refreshToday() {
  const auto now = _clock.now();
  // The window ends one second past now: at 14:30:00 it runs from the start of the day to
  // 14:30:01.
  const auto sessions =
      co_await _sessions->countedSessionsBetween(now.startOfDay(), now + seconds(1));
  TotalsMap byProject;
  TotalsMap byTask;
  for (const auto& session : sessions) {
    const auto ms = toWholeMilliseconds(session.active);
    // A session with a task adds to both maps, so a project's total includes its tasks. Ten
    // minutes on task 3 of project 7 and five on project 7 alone give 15 for the project and 10
    // for the task.
    if (session.projectId) byProject[*session.projectId] += ms;
    if (session.taskId) byTask[*session.taskId] += ms;
  }
  // The new maps replace the old ones, so a target without sessions today drops out and reads as
  // zero.
  _todayByProjectValue.set(std::move(byProject));
  _todayByTaskValue.set(std::move(byTask));
}

// A refused name ends here silently; a caller that wants the reason has to ask projectNameProblem.
async::Task<void> ProjectBoardController::createProject(std::string name) {
  const auto clean = trimmed(name);
  if (projectNameProblem(clean)) co_return;
  co_await _projects->create({std::nullopt, clean, std::nullopt, false});
  co_await load();
}

async::Task<void> ProjectBoardController::createTask(std::int64_t projectId, std::string name) {
  const auto clean = trimmed(name);
  if (taskNameProblem(projectId, clean)) co_return;
  // The id stays empty, as the task has no row yet.
  co_await _tasks->create({std::nullopt, projectId, clean, false});
  co_await load();
}

async::Task<DeletedTarget> ProjectBoardController::deleteProject(Project project) {
  if (!project.id) co_return DeletedTarget{};
  // The running session is saved first, so it is detached with the others.
  if (_tracking->isRunning() && _tracking->currentProjectId().get() == project.id) {
    co_await _tracking->stop();
  }
  auto deleted = co_await _projects->delete_(*project.id);
  // No task is given, so this names the project as a whole; deleteTask passes both ids.
  co_await _tracking->forgetTarget(*project.id, std::nullopt);
  co_await load();
  co_return deleted;
}

async::Task<DeletedTarget> ProjectBoardController::deleteTask(Task task) {
  if (!task.id) co_return DeletedTarget{};
  // Stopped before the deletion for the same reason as in deleteProject: the snapshot must include
  // the session that was running.
  if (_tracking->isRunning() && _tracking->currentTaskId().get() == task.id) {
    co_await _tracking->stop();
  }
  auto deleted = co_await _tasks->delete_(*task.id);
  co_await _tracking->forgetTarget(task.projectId, *task.id);
  co_await load();
  co_return deleted;
}

// Takes the result of either deletion, as putBack tells them apart by whether a project is
// present. An empty one has nothing to restore, so the reload is skipped.
async::Task<void> ProjectBoardController::undoDelete(DeletedTarget deleted) {
  if (deleted.empty()) co_return;
  co_await _projects->putBack(std::move(deleted));
  co_await load();
}

async::Task<void> ProjectBoardController::playProject(std::int64_t projectId) {
  co_await _tracking->playTarget(projectId, std::nullopt);
  // Playing leaves the lists as they are, so only the totals are read again.
  co_await refreshToday();
}

async::Task<void> ProjectBoardController::playTask(std::int64_t projectId, std::int64_t taskId) {
  co_await _tracking->playTarget(projectId, taskId);
  co_await refreshToday();
}

// Returns a copy, which stays valid when load() replaces the map; an unknown project gives an
// empty list.
std::vector<Task> ProjectBoardController::tasksOf(std::int64_t projectId) const {
  const auto& map = _tasksByProjectValue.get();
  const auto it = map.find(projectId);
  return it == map.end() ? std::vector<Task>{} : it->second;
}

// Reads the totals of the last refreshToday, so the figure does not grow by itself between
// refreshes.
Duration ProjectBoardController::projectToday(std::int64_t projectId) const {
  const auto& map = _todayByProjectValue.get();
  const auto it = map.find(projectId);
  return it == map.end() ? Duration(0) : milliseconds(it->second);
}

Duration ProjectBoardController::taskToday(std::int64_t taskId) const {
  const auto& map = _todayByTaskValue.get();
  const auto it = map.find(taskId);
  return it == map.end() ? Duration(0) : milliseconds(it->second);
}

// Publishes no archived lists, tasks or totals.
async::Task<void> ProjectsController::load() {
  auto loaded = co_await _projects->activeProjects();
  _projectsValue.set(std::move(loaded));
}

void ProjectsController::onInit() { async::startWithoutWaiting(load(), "loading the projects"); }

}  // namespace vimo
