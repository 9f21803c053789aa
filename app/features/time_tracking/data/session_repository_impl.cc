/*
 * Serves sessions as domain objects over the local data source, which holds the SQL, with the
 * mappers converting in both directions. Counting first asks whether the range holds sessions
 * tracked on another device. If none, the plain queries answer; if some, overlapping sessions are
 * read as well and countedOnce decides how much active time each one keeps. Records are stamped
 * with the clock's time as they are built for saving.
 */
#include "app/features/time_tracking/data/session_repository_impl.h"

#include "app/database/entities_of.h"
#include "app/features/time_tracking/data/work_session_mappers.h"
#include "app/features/time_tracking/domain/overlapping_sessions.h"

namespace vimo {

async::Task<std::vector<WorkSession>> SessionRepositoryImpl::sessionsBetween(LocalDateTime from,
                                                                             LocalDateTime to) {
  co_return db::entitiesOf<WorkSessionRowMapper>(
      co_await _dataSource->sessionsStartedBetween(from, to));
}

async::Task<std::vector<WorkSession>> SessionRepositoryImpl::countedSessionsBetween(
    LocalDateTime from, LocalDateTime to) {
  const auto elsewhere = co_await _dataSource->trackedElsewhere(from, to);
  // With no other device in the range there is nothing to weigh against, and the stored active
  // times stand.
  if (elsewhere.empty()) co_return co_await sessionsBetween(from, to);
  // Sessions that started before `from` and run into it may cover part of
  // one that started in it: they are read too, and only counted against.
  auto meeting =
      db::entitiesOf<WorkSessionRowMapper>(co_await _dataSource->sessionsMeeting(from, to));
  std::vector<TrackedSpan> spans;
  for (const auto& session : meeting) {
    // Without an id the result could not be matched back, and without an end there is no span to
    // compare. Such a session keeps its stored active time.
    if (!session.id || !session.endedAt) continue;
    const auto device = elsewhere.find(*session.id);
    // An empty device name stands for this device.
    spans.push_back({*session.id, session.startedAt, *session.endedAt, session.active,
                     device == elsewhere.end() ? std::string() : device->second});
  }
  const auto counted = countedOnce(spans);
  std::vector<WorkSession> sessions;
  for (auto& session : meeting) {
    // Its part was played in the spans. A session from 23:50 to 00:20 belongs to the day it
    // started, and returning it here would count it on both days.
    if (session.startedAt < from) continue;
    if (session.id) {
      if (const auto found = counted.find(*session.id); found != counted.end())
        session.active = found->second;
    }
    sessions.push_back(std::move(session));
  }
  co_return sessions;
}

async::Task<std::vector<std::string>> SessionRepositoryImpl::storedTagSpellings() {
  return _dataSource->storedTagSpellings();
}

async::Task<Duration> SessionRepositoryImpl::activeDurationForDay(LocalDateTime day) {
  const auto start = _startOfDay(day);
  // The next local midnight, not 24 hours later: days have 23 or 25 hours too.
  const auto end = start.addDays(1).startOfDay();
  // Sums in the database when no other device is involved; otherwise the sessions have to be
  // loaded and their reduced times added up.
  if ((co_await _dataSource->trackedElsewhere(start, end)).empty())
    co_return milliseconds(co_await _dataSource->sumActiveMsBetween(start, end));
  Duration total{0};
  for (const auto& session : co_await countedSessionsBetween(start, end)) total += session.active;
  co_return total;
}

async::Task<void> SessionRepositoryImpl::saveSession(WorkSession session) {
  co_await _dataSource->insertSession(
      WorkSessionCompanionMapper::toCompanion(session, _clock.now()));
}

async::Task<bool> SessionRepositoryImpl::moveIdleToActive(LocalDateTime startedAt, Duration moved) {
  // Whole milliseconds, the fraction dropped, as that is what the columns hold.
  const auto movedMs = std::chrono::duration_cast<std::chrono::milliseconds>(moved).count();
  // False when no session starts at that instant or its idle time is smaller than the amount to
  // move.
  co_return co_await _dataSource->moveIdleToActive(startedAt, movedMs) > 0;
}

async::Task<void> SessionRepositoryImpl::saveSessions(std::vector<WorkSession> sessions) {
  // Read once, so that sessions saved together share one created_at.
  const auto now = _clock.now();
  std::vector<db::WorkSessionsCompanion> records;
  for (const auto& session : sessions) {
    records.push_back(WorkSessionCompanionMapper::toCompanion(session, now));
  }
  co_await _dataSource->insertSessions(std::move(records));
}

async::Task<bool> SessionRepositoryImpl::cutStoredSession(WorkSession before, WorkSession absence) {
  const auto now = _clock.now();
  // The start of `before` finds the stored session. Beyond that only its end and totals are used;
  // the project, task and words stay those of the stored row.
  co_return co_await _dataSource->cutSession(before.startedAt,
                                             WorkSessionCompanionMapper::toCompanion(before, now),
                                             WorkSessionCompanionMapper::toCompanion(absence, now));
}

async::Task<SessionRepository::Target> SessionRepositoryImpl::followTarget(Target target,
                                                                           LocalDateTime since) {
  const auto now = co_await _dataSource->followTarget({target.projectId, target.taskId},
                                                      since.millisecondsSinceEpoch());
  co_return Target{now.project, now.task};
}

}  // namespace vimo
