#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/history/domain/session_history_repository.h"
#include "app/features/history/domain/session_search.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// What the history screen shows: one day's stored sessions, in order, and the
// open session when it started that day; and the changes made by hand, each
// announced so the totals, the board and the statistics follow at once.
class HistoryController : public Lifecycle {
 public:
  struct Dependencies {
    std::shared_ptr<SessionHistoryRepository> history;
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<TaskRepository> tasks;
    std::shared_ptr<TrackingController> tracking;
    std::shared_ptr<StoredSessionsFeed> storedSessions;
    const Clock* clock = nullptr;
    // This device's name, for the sessions tracked here that another's
    // overlaps; absent: "this device".
    std::function<std::string()> thisDevice;
  };

  explicit HistoryController(Dependencies dependencies);

  // Local midnight of the day shown.
  [[nodiscard]] const Observable<LocalDateTime>& day() const { return _dayValue; }
  [[nodiscard]] const Observable<std::vector<HistoryEntry>>& entries() const {
    return _entriesValue;
  }
  [[nodiscard]] const Observable<bool>& loading() const { return _loadingValue; }
  // The active projects and tasks, offered by the session dialog.
  [[nodiscard]] const Observable<std::vector<Project>>& projects() const { return _projectsValue; }
  [[nodiscard]] const Observable<std::vector<Task>>& tasks() const { return _tasksValue; }

  void showDay(LocalDateTime anyTimeOfThatDay);
  void previousDay();
  void nextDay();
  // Not past today.
  [[nodiscard]] bool canGoNext() const;
  async::Task<void> load();

  // The sessions of every day matching what the search field holds, newest
  // first (at most kSearchShown listed), with their count and total.
  static constexpr std::size_t kSearchShown = 200;
  async::Task<SearchResult> search(std::string typed);

  // The days of the month that `anyDayOfIt` is in on which a session
  // started (1 to 31), for the calendar to mark.
  async::Task<std::vector<int>> daysWithSessions(LocalDateTime anyDayOfIt);

  // Whether the open session started on the day shown: then it is listed,
  // live, and cannot be edited.
  [[nodiscard]] bool showsOpenSession() const;
  // The stored active time of the day, plus the open session's when listed.
  [[nodiscard]] Duration dayTotal() const;

  async::Task<std::optional<EditRefusal>> save(std::optional<std::int64_t> editedId,
                                               SessionDraft draft);
  // Deletes a session and returns it, for the message bar's "Undo".
  async::Task<std::optional<WorkSession>> remove(std::int64_t id);
  async::Task<void> undoRemove(WorkSession session);
  // Keeps the session `id` alone where it overlaps other devices' sessions:
  // those are deleted, and returned, for the message bar's "Undo".
  async::Task<std::vector<WorkSession>> keepOnly(std::int64_t id);
  async::Task<void> undoRemoveAll(std::vector<WorkSession> sessions);

  // The open session, listed, started at `requested` instead: why not, by
  // the day's stored sessions as listed (the tracking checks again).
  [[nodiscard]] std::optional<EarlierStartRefusal> earlierStartRefusal(
      LocalDateTime requested) const;
  async::Task<std::optional<EarlierStartRefusal>> moveOpenStart(LocalDateTime start);
  // The open session is on this target from its start.
  async::Task<bool> switchOpenTarget(std::optional<std::int64_t> projectId,
                                     std::optional<std::int64_t> taskId);

  [[nodiscard]] TrackingController& tracking() const { return *_deps.tracking; }
  [[nodiscard]] LocalDateTime now() const { return _clock.now(); }

  void onInit() override;

 private:
  Observable<LocalDateTime> _dayValue;
  Observable<std::vector<HistoryEntry>> _entriesValue;
  Observable<bool> _loadingValue{false};
  Observable<std::vector<Project>> _projectsValue;
  Observable<std::vector<Task>> _tasksValue;
  void startLoad();
  async::Task<void> loadTargets();
  void changed();

  Dependencies _deps;
  const Clock& _clock;
  std::uint64_t _loadGeneration = 0;
  std::optional<Subscription> _tracking;
};

}  // namespace vimo
