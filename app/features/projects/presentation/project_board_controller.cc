#include "app/features/projects/presentation/project_board_controller.h"

#include "app/core/async/fire_and_forget.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {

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
  _projectsValue.set(std::move(loadedProjects));
  const auto tasks = co_await _tasks->activeTasks();
  TaskMap grouped;
  for (const auto& task : tasks) grouped[task.projectId].push_back(task);
  _tasksByProjectValue.set(std::move(grouped));
  co_await refreshToday();
}

async::Task<void> ProjectBoardController::refreshToday() {
  const auto now = _clock.now();
  const auto sessions =
      co_await _sessions->countedSessionsBetween(now.startOfDay(), now + seconds(1));
  TotalsMap byProject;
  TotalsMap byTask;
  for (const auto& session : sessions) {
    const auto ms = toWholeMilliseconds(session.active);
    if (session.projectId) byProject[*session.projectId] += ms;
    if (session.taskId) byTask[*session.taskId] += ms;
  }
  _todayByProjectValue.set(std::move(byProject));
  _todayByTaskValue.set(std::move(byTask));
}

async::Task<void> ProjectBoardController::createProject(std::string name) {
  const auto clean = trimmed(name);
  if (clean.empty()) co_return;
  co_await _projects->create({std::nullopt, clean, std::nullopt, false});
  co_await load();
}

async::Task<void> ProjectBoardController::createTask(std::int64_t projectId, std::string name) {
  const auto clean = trimmed(name);
  if (clean.empty()) co_return;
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
  co_await _tracking->forgetTarget(*project.id, std::nullopt);
  co_await load();
  co_return deleted;
}

async::Task<DeletedTarget> ProjectBoardController::deleteTask(Task task) {
  if (!task.id) co_return DeletedTarget{};
  if (_tracking->isRunning() && _tracking->currentTaskId().get() == task.id) {
    co_await _tracking->stop();
  }
  auto deleted = co_await _tasks->delete_(*task.id);
  co_await _tracking->forgetTarget(task.projectId, *task.id);
  co_await load();
  co_return deleted;
}

async::Task<void> ProjectBoardController::undoDelete(DeletedTarget deleted) {
  if (deleted.empty()) co_return;
  co_await _projects->putBack(std::move(deleted));
  co_await load();
}

async::Task<void> ProjectBoardController::playProject(std::int64_t projectId) {
  co_await _tracking->playTarget(projectId, std::nullopt);
  co_await refreshToday();
}

async::Task<void> ProjectBoardController::playTask(std::int64_t projectId, std::int64_t taskId) {
  co_await _tracking->playTarget(projectId, taskId);
  co_await refreshToday();
}

std::vector<Task> ProjectBoardController::tasksOf(std::int64_t projectId) const {
  const auto& map = _tasksByProjectValue.get();
  const auto it = map.find(projectId);
  return it == map.end() ? std::vector<Task>{} : it->second;
}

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

async::Task<void> ProjectsController::load() {
  auto loaded = co_await _projects->activeProjects();
  _projectsValue.set(std::move(loaded));
}

void ProjectsController::onInit() { async::startWithoutWaiting(load(), "loading the projects"); }

}  // namespace vimo
