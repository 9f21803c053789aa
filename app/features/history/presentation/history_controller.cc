/*
 * Keeps the history of one day on screen: the chosen day, its entries and the projects and tasks
 * to pick from. Changing the day, a tracking status change or a successful edit starts a new load,
 * and the finished load publishes the entries. Edits go to the repository, and only those that
 * changed something trigger the reload and the announcement to other parts of the program.
 * Coroutines hold the controller alive until they finish.
 */
#include "app/features/history/presentation/history_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

HistoryController::HistoryController(Dependencies dependencies)
    : _dayValue(dependencies.clock->now().startOfDay()),
      _deps(std::move(dependencies)),
      _clock(*_deps.clock) {}

void HistoryController::onInit() {
  startLoad();
  async::startWithoutWaiting(loadTargets(), "loading the projects for the history");
  // A session that opens or closes changes the day's list (a stop stores it).
  _tracking = _deps.tracking->status().subscribe([this](TrackingStatus) { startLoad(); });
}

void HistoryController::startLoad() { async::startWithoutWaiting(load(), "loading the history"); }

// As the statistics do: only the newest load stores what it read.
async::Task<void> HistoryController::load() {
  auto self = shared_from_this();
  const auto generation = ++_loadGeneration;
  _loadingValue.set(true);
  const auto from = _dayValue.get();
  auto read = co_await _deps.history->entriesStartedBetween(from, from.addDays(1).startOfDay());
  // If the day changes twice quickly, load 1 finds the counter at 2 and drops its rows. It leaves
  // the loading flag set, because the newer load clears it.
  if (generation != _loadGeneration) co_return;
  _entriesValue.set(std::move(read));
  _loadingValue.set(false);
}

async::Task<void> HistoryController::loadTargets() {
  auto self = shared_from_this();
  _projectsValue.set(co_await _deps.projects->activeProjects());
  _tasksValue.set(co_await _deps.tasks->activeTasks());
}

void HistoryController::showDay(LocalDateTime anyTimeOfThatDay) {
  const auto midnight = anyTimeOfThatDay.startOfDay();
  const auto today = _clock.now().startOfDay();
  // A later day is pulled back to today, so the view does not reach the future.
  _dayValue.set(today < midnight ? today : midnight);
  startLoad();
}

void HistoryController::previousDay() { showDay(_dayValue.get().addDays(-1)); }

void HistoryController::nextDay() {
  if (canGoNext()) showDay(_dayValue.get().addDays(1));
}

bool HistoryController::canGoNext() const { return _dayValue.get() < _clock.now().startOfDay(); }

bool HistoryController::showsOpenSession() const {
  // An open session counts for the day it started on, even when it runs past midnight.
  const auto since = _deps.tracking->openSince();
  return since && since->startOfDay() == _dayValue.get();
}

Duration HistoryController::dayTotal() const {
  Duration total{0};
  for (const auto& entry : _entriesValue.get()) total += entry.session.active;
  // The running session is not among the loaded entries, so its elapsed time is added separately.
  if (showsOpenSession()) total += _deps.tracking->elapsed().get();
  return total;
}

async::Task<std::optional<EditRefusal>> HistoryController::save(
    std::optional<std::int64_t> editedId, SessionDraft draft) {
  auto self = shared_from_this();
  auto refusal =
      co_await _deps.history->store(editedId, draft, _deps.tracking->openSince(), _clock.now());
  // A refused draft stored nothing, so there is nothing to reload.
  if (!refusal) changed();
  co_return refusal;
}

async::Task<std::optional<WorkSession>> HistoryController::remove(std::int64_t id) {
  auto self = shared_from_this();
  auto removed = co_await _deps.history->remove(id);
  if (removed) changed();
  co_return removed;
}

async::Task<void> HistoryController::undoRemove(WorkSession session) {
  auto self = shared_from_this();
  co_await _deps.history->putBack(std::move(session));
  changed();
}

void HistoryController::changed() {
  startLoad();
  // The announcer is optional; without it only this list is refreshed.
  if (_deps.storedSessions) _deps.storedSessions->announce();
}

}  // namespace vimo
