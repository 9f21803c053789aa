/*
 * Declares the session history over the database: reads by time span and by text, and writes that
 * check, delete or restore a session. It keeps no rows between calls, so each answer comes from a
 * fresh query, and its only state is the two handles at the end.
 */
#pragma once

#include <memory>

#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/history/domain/session_history_repository.h"

namespace vimo {

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class SessionHistoryRepositoryImpl final : public SessionHistoryRepository {
 public:
  SessionHistoryRepositoryImpl(std::shared_ptr<db::AppDatabase> database, const Clock& clock)
      : _database(std::move(database)), _clock(clock) {}

  async::Task<std::vector<HistoryEntry>> entriesStartedBetween(LocalDateTime from,
                                                               LocalDateTime to) override;
  async::Task<std::optional<EditRefusal>> store(std::optional<std::int64_t> editedId,
                                                SessionDraft draft,
                                                std::optional<LocalDateTime> openSince,
                                                LocalDateTime now) override;
  async::Task<std::optional<WorkSession>> remove(std::int64_t id) override;
  async::Task<void> putBack(WorkSession session) override;
  async::Task<std::vector<EarlierWords>> earlierWords(std::string typed,
                                                      std::size_t limit) override;
  async::Task<Matches> entriesMatching(std::vector<std::string> words,
                                       std::vector<std::string> tags, std::size_t limit) override;

 private:
  std::shared_ptr<db::AppDatabase> _database;
  // Held by reference, so the clock must outlive this object. It gives the created_at of new and
  // restored sessions; the present that a draft is checked against comes in as `now`.
  const Clock& _clock;
};

}  // namespace vimo
