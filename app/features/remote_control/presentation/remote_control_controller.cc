/*
 * Answers requests from outside the window by driving the tracking controller, and reports its
 * status. attach() connects both directions: a request passes through carryOut() to
 * answerWhenDone(), which replies with nothing or with a refusal's text. In the other direction,
 * changes of status or target run _announce(), which looks the names up and keeps them, because
 * status() cannot wait for the repositories and reads the kept ones.
 */
#include "app/features/remote_control/presentation/remote_control_controller.h"

#include <chrono>
#include <exception>

#include "app/core/async/fire_and_forget.h"
#include "app/features/sync/presentation/sync_status_text.h"
#include "app/features/time_tracking/presentation/earlier_start_text.h"
#include "app/features/time_tracking/presentation/words_text.h"

namespace vimo {
namespace {

using protocol::RemoteCommand;
using protocol::RemoteRequest;

// The stopped case leaves the switch, so the last return also covers a value outside the named
// ones.
const char* statusName(TrackingStatus status) {
  switch (status) {
    case TrackingStatus::running:
      return "running";
    case TrackingStatus::paused:
      return "paused";
    case TrackingStatus::stopped:
      break;
  }
  return "stopped";
}

constexpr const char* kShuttingDown = "Vimo-vimo is shutting down.";

// Answers one request once its work is done; quitting comes after the answer,
// so the asker hears back before the program ends.
async::Task<void> answerWhenDone(async::Task<std::optional<std::string>> work,
                                 RemoteCommand command, protocol::RemoteControl::Reply reply,
                                 std::function<void()> quit) {
  std::optional<std::string> error;
  try {
    error = co_await work;
  } catch (const async::TaskDropped&) {
    // Dropped work still gets a reply, so the asker is not left waiting.
    error = kShuttingDown;
  } catch (const std::exception& e) {
    error = e.what();
  }
  reply(error);
  // A quit that ended in an error leaves the program running, and an empty `quit` is passed over.
  if (command == RemoteCommand::quit && !error && quit) quit();
}

}  // namespace

RemoteControlController::RemoteControlController(Dependencies dependencies)
    : _deps(std::move(dependencies)) {}

// Tasks are closed before the handler and the status source are cleared; all of them use this
// object.
RemoteControlController::~RemoteControlController() {
  closeTaskScope();
  _deps.remote->setHandler(nullptr);
  _deps.remote->setStatusSource(nullptr);
}

// The subscriptions and the handlers are this object's and go with it.
void RemoteControlController::attach() {
  auto announce = [this](const auto&) {
    async::startWithoutWaiting(_announce(), "announcing the status");
  };
  _subscriptions.push_back(_deps.tracking->status().subscribe(announce));
  _subscriptions.push_back(_deps.tracking->currentProjectId().subscribe(announce));
  _subscriptions.push_back(_deps.tracking->currentTaskId().subscribe(announce));
  // Words need no lookup, so listeners are told at once instead of through _announce().
  _subscriptions.push_back(_deps.tracking->words().subscribe(
      [this](const SessionWords&) { _deps.remote->statusChanged(); }));
  _deps.remote->setStatusSource([this] { return status(); });
  _deps.remote->setHandler(
      [this](const RemoteRequest& request, protocol::RemoteControl::Reply reply) {
        async::startWithoutWaiting(
            answerWhenDone(carryOut(request), request.command, std::move(reply), _deps.quit),
            "a command from outside the window");
      });
  // A session may be tracked already: its names are looked up now, without waiting for a first
  // change.
  async::startWithoutWaiting(_announce(), "announcing the status");
}

// The request is taken by value because the work can outlast the handler's call; _start() and
// _setWords() refer to this copy while they are awaited. Toggle and stop leave the switch for the
// check of a failed stop at the end, the other commands answer from their own case.
async::Task<std::optional<std::string>> RemoteControlController::carryOut(RemoteRequest request) {
  auto& tracking = *_deps.tracking;
  switch (request.command) {
    case RemoteCommand::start: {
      // If the start succeeds and the words are then refused, the session keeps running and the
      // asker gets the words' problem.
      if (auto why = co_await _start(request)) co_return why;
      // What it is for, once it runs.
      if (request.note || !request.tags.empty() || !request.untags.empty())
        co_return co_await _setWords(request);
      co_return std::nullopt;
    }
    case RemoteCommand::toggle:
      // A refusal matters only when the toggle would start something; a running session can be
      // toggled regardless.
      if (!tracking.isRunning()) {
        if (auto why = _refusal()) co_return why;
      }
      co_await tracking.toggle();
      break;
    case RemoteCommand::stop:
      // Stopping while nothing runs is no error by itself.
      if (tracking.isRunning()) co_await tracking.stop();
      break;
    case RemoteCommand::awayKeep:
    case RemoteCommand::awayLeave: {
      const bool keep = request.command == RemoteCommand::awayKeep;
      if (co_await tracking.answerAbsence(keep) == AbsenceAnswer::noAbsence) {
        co_return _deps.texts().noAbsenceToAnswer();
      }
      co_return std::nullopt;
    }
    case RemoteCommand::setWords:
      co_return co_await _setWords(request);
    case RemoteCommand::moveStart: {
      // Without a time there is nothing to move, and the request counts as done.
      if (!request.since) co_return std::nullopt;
      const auto refusal = co_await tracking.moveStartTo(_instantOf(*request.since));
      if (refusal) co_return _explain(*refusal);
      co_return std::nullopt;
    }
    case RemoteCommand::configureSync: {
      if (!_deps.sync) co_return _deps.texts().syncFolderUnavailable();
      // Kept for the refusal's text, which names the folder; empty when the request gave none.
      const auto folder = request.syncFolder.value_or("");
      if (auto why = _deps.sync->configure(request.syncFolder, request.deviceName))
        co_return syncRefusalText(*why, folder, _deps.texts());
      co_return std::nullopt;
    }
    case RemoteCommand::show:
    case RemoteCommand::quit:
      // The host shows the window itself; quitting follows the answer.
      co_return std::nullopt;
  }
  // A stop that could not be completed shows in this flag, not in what the awaited call returns.
  if (tracking.stopFailed().get()) co_return _deps.texts().stopFailed();
  co_return std::nullopt;
}

// Starts without a project, or finds the named project and task first and then plays that target.
// The lookups come before any change to the tracking, so an unknown or ambiguous name leaves it as
// it was.
async::Task<std::optional<std::string>> RemoteControlController::_start(
    const RemoteRequest& request) {
  auto& tracking = *_deps.tracking;
  if (auto why = _refusal()) co_return why;
  if (request.project.empty()) {
    // A given time goes to startFrom() even while a session runs; without one, a running session
    // is left alone, as toggling it would not start it.
    if (request.since) {
      const auto refusal = co_await tracking.startFrom(_instantOf(*request.since));
      if (refusal) co_return _explain(*refusal);
    } else if (!tracking.isRunning()) {
      co_await tracking.toggle();
    }
    co_return std::nullopt;
  }
  // Every match is gathered, not just the first, so that a name shared by several projects can be
  // refused instead of picking one of them.
  std::vector<Project> named;
  for (auto& project : co_await _deps.projects->activeProjects()) {
    if (project.name == request.project) named.push_back(std::move(project));
  }
  // The texts are asked for after each wait: the language may change meanwhile.
  if (named.empty()) co_return _deps.texts().noProjectNamed(request.project);
  if (named.size() > 1) co_return _deps.texts().severalProjectsNamed(request.project);
  const std::int64_t projectId = named.front().id.value_or(0);
  std::optional<std::int64_t> taskId;
  if (!request.task.empty()) {
    for (const auto& task : co_await _deps.tasks->activeTasks()) {
      // The same task name in another project does not count. Within the project the first match
      // is taken.
      if (task.projectId == projectId && task.name == request.task) {
        taskId = task.id;
        break;
      }
    }
    if (!taskId) co_return _deps.texts().noTaskNamed(request.task, request.project);
  }
  if (request.since) {
    const auto refusal =
        co_await tracking.playTargetFrom(projectId, taskId, _instantOf(*request.since));
    if (refusal) co_return _explain(*refusal);
  } else if (!tracking.isTrackingTarget(projectId, taskId)) {
    co_await tracking.playTarget(projectId, taskId);
  }
  if (tracking.isTrackingTarget(projectId, taskId)) {
    // Known now; a status read before the announcement finishes shows them.
    _projectName = request.project;
    _taskName = request.task;
  }
  co_return std::nullopt;
}

// Builds the new words from the current ones, so whatever the request leaves out stays. The order
// counts: the note is read together with the present tags, then tags are added, and removals come
// last, so a tag in both lists ends up removed.
async::Task<std::optional<std::string>> RemoteControlController::_setWords(
    const protocol::RemoteRequest& request) {
  auto words = _deps.tracking->words().get();
  if (request.note) words = readTyped(*request.note, words.tags);
  for (const auto& tag : request.tags) words.tags = withTag(std::move(words.tags), tag);
  for (const auto& tag : request.untags) words.tags = withoutTag(std::move(words.tags), tag);
  if (const auto problem = co_await _deps.tracking->setWords(std::move(words)))
    co_return wordsProblemText(*problem, _deps.texts());
  co_return std::nullopt;
}

// The text of what keeps tracking from starting, or nothing when it may start.
std::optional<std::string> RemoteControlController::_refusal() const {
  switch (_deps.tracking->refusal().get()) {
    case TrackingRefusal::otherInstance:
      return _deps.texts().otherInstanceTracks();
    case TrackingRefusal::restartNeeded:
      return _deps.texts().dataRestored();
    case TrackingRefusal::newerData:
      return _deps.texts().newerData();
    case TrackingRefusal::noDataFolder:
      return _deps.texts().noDataFolder();
    case TrackingRefusal::none:
      break;
  }
  return std::nullopt;
}

// An "ago" of 1200 seconds is taken off the present time, and may reach into yesterday. Otherwise
// the seconds count from midnight of today: 34800 make 580 minutes, that is 9 hours and 40
// minutes. Seconds short of a full minute are dropped.
LocalDateTime RemoteControlController::_instantOf(const protocol::SinceWhen& since) const {
  const auto now = _deps.clock->now();
  if (since.kind == protocol::SinceWhen::Kind::ago) return now - seconds(since.seconds);
  const auto minute = since.seconds / 60;
  return LocalDateTime::local(now.year(), now.month(), now.day(), static_cast<int>(minute / 60),
                              static_cast<int>(minute % 60));
}

std::string RemoteControlController::_explain(const EarlierStartRefusal& refusal) const {
  // Without an open session, the present time takes the place of its start.
  const auto current = _deps.tracking->openSince().value_or(_deps.clock->now());
  return earlierStartRefusalText(refusal, current, _deps.texts());
}

protocol::RemoteStatus RemoteControlController::status() const {
  const auto& tracking = *_deps.tracking;
  protocol::RemoteStatus status;
  status.status = statusName(tracking.status().get());
  status.activeSeconds = wholeSeconds(tracking.elapsed().get());
  status.idleSeconds = wholeSeconds(tracking.idle().get());
  status.todaySeconds = wholeSeconds(tracking.todayTotal());
  // Names and words are filled in only for a running session; the times above are given in each
  // state.
  if (tracking.isRunning()) {
    status.project = _projectName;
    status.task = _taskName;
    status.note = tracking.words().get().note;
    status.tags = tracking.words().get().tags;
  }
  if (_deps.sync) {
    const auto& sync = _deps.sync->status().get();
    for (const auto& device : sync.devices) status.syncDevices.push_back(sync.nameOf(device));
    if (sync.lastReceived)
      status.lastReceivedSeconds = sync.lastReceived->millisecondsSinceEpoch() / 1000;
  }
  return status;
}

// Both ids are read before the first wait, so the names belong to one moment. A target that is not
// among the active ones leaves its name empty.
async::Task<void> RemoteControlController::_announce() {
  const auto mine = ++_announcements;
  const auto projectId = _deps.tracking->currentProjectId().get();
  const auto taskId = _deps.tracking->currentTaskId().get();
  std::string project;
  std::string task;
  if (projectId) {
    for (const auto& candidate : co_await _deps.projects->activeProjects()) {
      if (candidate.id == projectId) project = candidate.name;
    }
  }
  if (taskId) {
    for (const auto& candidate : co_await _deps.tasks->activeTasks()) {
      if (candidate.id == taskId) task = candidate.name;
    }
  }
  // Every change takes a higher number. If announcement 4 is still waiting when 5 begins, 4 ends
  // here without touching the names or telling anyone, and 5 does both.
  if (mine != _announcements) co_return;
  _projectName = std::move(project);
  _taskName = std::move(task);
  _deps.remote->statusChanged();
}

}  // namespace vimo
