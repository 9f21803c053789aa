/*
 * Holds the day of sessions that the history screen shows and carries out the edits made to it.
 * The day is kept as a local midnight; changing it, or storing, deleting or restoring a session,
 * starts a load that reads the day again, marks overlaps between devices and publishes the list.
 * Loads can overtake one another, so they share a generation number that lets the newest alone
 * publish. Edits go to the repository first and then through changed(), which reloads and
 * announces them. The open session's start and time are asked of the tracking whenever they are
 * needed.
 */
#include "app/features/history/presentation/history_controller.h"

#include <map>

#include "app/core/async/fire_and_forget.h"
#include "app/features/time_tracking/domain/overlapping_sessions.h"

namespace vimo {
namespace {

// Marks each entry with the other devices' sessions it overlaps, and what
// it counts for in the day's total.
void markOverlaps(std::vector<HistoryEntry>& entries, const std::string& thisDevice) {
  std::vector<TrackedSpan> spans;
  std::map<std::int64_t, std::string> deviceOf;
  for (const auto& entry : entries) {
    // An entry without an id or an end is left out: it has no key to be found by, or no span to
    // compare.
    if (!entry.session.id || !entry.session.endedAt) continue;
    spans.push_back({*entry.session.id, entry.session.startedAt, *entry.session.endedAt,
                     entry.session.active, entry.device});
    deviceOf[*entry.session.id] = entry.device.empty() ? thisDevice : entry.device;
  }
  const auto overlaps = overlapsBetweenDevices(spans);
  // Without an overlap the entries keep the `counted` value they were read with.
  if (overlaps.empty()) return;
  const auto counted = countedOnce(spans);
  for (auto& entry : entries) {
    if (!entry.session.id) continue;
    const auto found = overlaps.find(*entry.session.id);
    if (found == overlaps.end()) continue;
    entry.overlapping = found->second;
    for (const auto other : found->second) entry.overlappingDevices.push_back(deviceOf[other]);
    entry.counted = counted.at(*entry.session.id);
  }
}

}  // namespace

// Members initialise in the order the class declares them: _dayValue reads the clock while
// `dependencies` still holds it, and _deps takes it over afterwards. The clock must not be null
// and must outlive the controller, which keeps a reference to it.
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
  // Going quickly from Monday to Tuesday starts load 1, then load 2. When load 1 resumes it finds
  // the counter at 2 and leaves, and loading stays true until load 2 is done.
  const auto generation = ++_loadGeneration;
  _loadingValue.set(true);
  const auto from = _dayValue.get();
  auto read = co_await _deps.history->entriesStartedBetween(from, from.addDays(1).startOfDay());
  if (generation != _loadGeneration) co_return;
  markOverlaps(read, _deps.thisDevice ? _deps.thisDevice() : std::string());
  _entriesValue.set(std::move(read));
  _loadingValue.set(false);
}

async::Task<void> HistoryController::loadTargets() {
  _projectsValue.set(co_await _deps.projects->activeProjects());
  _tasksValue.set(co_await _deps.tasks->activeTasks());
}

void HistoryController::showDay(LocalDateTime anyTimeOfThatDay) {
  const auto midnight = anyTimeOfThatDay.startOfDay();
  const auto today = _clock.now().startOfDay();
  // A day after today becomes today, so the history cannot be turned into the future.
  _dayValue.set(today < midnight ? today : midnight);
  startLoad();
}

void HistoryController::previousDay() { showDay(_dayValue.get().addDays(-1)); }

void HistoryController::nextDay() {
  if (canGoNext()) showDay(_dayValue.get().addDays(1));
}

async::Task<SearchResult> HistoryController::search(std::string typed) {
  const auto query = readQuery(typed);
  SearchResult result;
  // Nothing to look for: an empty result, without a read.
  if (query.empty()) co_return result;
  auto found = co_await _deps.history->entriesMatching(query.words, query.tags, kSearchShown);
  result.count = found.count;
  result.total = found.total;
  result.entries = std::move(found.entries);
  co_return result;
}

async::Task<std::vector<int>> HistoryController::daysWithSessions(LocalDateTime anyDayOfIt) {
  // For the 17th this goes back 16 days, to the 1st.
  const auto first = anyDayOfIt.addDays(1 - anyDayOfIt.day()).startOfDay();
  // 40 days after a 1st is in the next month whatever the month's length: 1 January gives 10
  // February, and 1 February of 28 days gives 13 March. Going back to that month's 1st gives the
  // end of the range.
  const auto next = first.addDays(40);
  const auto end = next.addDays(1 - next.day()).startOfDay();
  std::vector<int> days;
  for (const auto& entry : co_await _deps.history->entriesStartedBetween(first, end)) {
    const int day = entry.session.startedAt.day();
    // Compares with the last day only, which drops every repeat as long as the entries come in
    // order of their start.
    if (days.empty() || days.back() != day) days.push_back(day);
  }
  co_return days;
}

bool HistoryController::canGoNext() const { return _dayValue.get() < _clock.now().startOfDay(); }

bool HistoryController::showsOpenSession() const {
  const auto since = _deps.tracking->openSince();
  return since && since->startOfDay() == _dayValue.get();
}

Duration HistoryController::dayTotal() const {
  Duration total{0};
  // As today's total counts them: the time two devices tracked at once, once.
  for (const auto& entry : _entriesValue.get()) total += entry.counted;
  if (showsOpenSession()) total += _deps.tracking->elapsed().get();
  return total;
}

async::Task<std::optional<EditRefusal>> HistoryController::save(
    std::optional<std::int64_t> editedId, SessionDraft draft) {
  auto refusal =
      co_await _deps.history->store(editedId, draft, _deps.tracking->openSince(), _clock.now());
  if (refusal) co_return refusal;
  // Stored on another day: the screen goes there, where the person can see it.
  if (!draft.start.isSameDay(_dayValue.get())) {
    // Set before changed(), so that its reload reads the new day; showDay() here would load twice.
    _dayValue.set(draft.start.startOfDay());
  }
  changed();
  co_return refusal;
}

async::Task<std::optional<WorkSession>> HistoryController::remove(std::int64_t id) {
  auto removed = co_await _deps.history->remove(id);
  if (removed) changed();
  co_return removed;
}

async::Task<void> HistoryController::undoRemove(WorkSession session) {
  co_await _deps.history->putBack(std::move(session));
  changed();
}

async::Task<std::vector<WorkSession>> HistoryController::keepOnly(std::int64_t id) {
  // Copied before the first deletion, since the list may be replaced while a deletion is awaited.
  std::vector<std::int64_t> others;
  for (const auto& entry : _entriesValue.get()) {
    if (entry.session.id == id) others = entry.overlapping;
  }
  std::vector<WorkSession> removed;
  for (const auto other : others) {
    // A session that was already gone gives nothing back and is not offered for the undo.
    if (auto session = co_await _deps.history->remove(other))
      removed.push_back(std::move(*session));
  }
  if (!removed.empty()) changed();
  co_return removed;
}

async::Task<void> HistoryController::undoRemoveAll(std::vector<WorkSession> sessions) {
  for (auto& session : sessions) co_await _deps.history->putBack(std::move(session));
  changed();
}

std::optional<EarlierStartRefusal> HistoryController::earlierStartRefusal(
    LocalDateTime requested) const {
  const auto since = _deps.tracking->openSince();
  if (!since) return EarlierStartRefusal{EarlierStartProblem::notTracking, {}};
  std::vector<WorkSession> stored;
  for (const auto& entry : _entriesValue.get()) stored.push_back(entry.session);
  // The `vimo::` is needed: the method's own name hides the free function.
  return vimo::earlierStartRefusal(requested, *since, stored);
}

async::Task<std::optional<EarlierStartRefusal>> HistoryController::moveOpenStart(
    LocalDateTime start) {
  auto refusal = co_await _deps.tracking->moveStartTo(start);
  // The running row shows the new start.
  if (!refusal) startLoad();
  co_return refusal;
}

async::Task<bool> HistoryController::switchOpenTarget(std::optional<std::int64_t> projectId,
                                                      std::optional<std::int64_t> taskId) {
  const bool switched = co_await _deps.tracking->switchTarget(projectId, taskId);
  if (switched) startLoad();
  co_return switched;
}

void HistoryController::changed() {
  startLoad();
  if (_deps.storedSessions) _deps.storedSessions->announce();
}

}  // namespace vimo
