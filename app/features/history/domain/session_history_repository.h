#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/features/history/domain/session_edit.h"

namespace vimo {

// A stored session with the names of its project and task (empty when it has
// none), archived ones included.
struct HistoryEntry {
  WorkSession session;
  std::string project;
  std::string task;
  // Where it was tracked, when on another device (sync); empty for this one.
  std::string device;
  // The sessions of other devices it overlaps in time, and the names of
  // those devices; what it counts for in the totals while they stand.
  std::vector<std::int64_t> overlapping;
  std::vector<std::string> overlappingDevices;
  Duration counted{0};

  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The stored sessions one by one: read, corrected, added and deleted. Each
// change is one transaction on the database worker; the checkpoint of the
// open session is never touched.
class SessionHistoryRepository {
 public:
  virtual ~SessionHistoryRepository() = default;
  // Sessions that started in [from, to), earliest first.
  virtual async::Task<std::vector<HistoryEntry>> entriesStartedBetween(LocalDateTime from,
                                                                       LocalDateTime to) = 0;
  // Checks the draft (`checkDraft`) against the stored sessions and, when it
  // passes, stores it: in place of the session `editedId`, or as a new one.
  // The check and the write are one transaction, so nothing comes between.
  virtual async::Task<std::optional<EditRefusal>> store(std::optional<std::int64_t> editedId,
                                                        SessionDraft draft,
                                                        std::optional<LocalDateTime> openSince,
                                                        LocalDateTime now) = 0;
  // Deletes a session; returns it as it was, for an undo.
  virtual async::Task<std::optional<WorkSession>> remove(std::int64_t id) = 0;
  // Stores a deleted session again, with its own id.
  virtual async::Task<void> putBack(WorkSession session) = 0;
  // The sessions of every day whose note, tags or names hold every word of
  // `words` and whose tags hold every one of `tags`, all without regard to
  // case, newest first: at most `limit` of them, with the count and total
  // of all. Matched in the database, never read out whole.
  struct Matches {
    std::vector<HistoryEntry> entries;
    std::size_t count = 0;
    Duration total{0};
  };
  // What earlier sessions were for that holds `typed`: each note and set of
  // tags once, the latest first, at most `limit`, each with the target it was
  // last used with (its names as the board shows them).
  struct EarlierWords {
    SessionWords words;
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;
    std::string project;
    std::string task;
    friend bool operator==(const EarlierWords&, const EarlierWords&) = default;
  };
  virtual async::Task<std::vector<EarlierWords>> earlierWords(std::string typed,
                                                              std::size_t limit) = 0;
  virtual async::Task<Matches> entriesMatching(std::vector<std::string> words,
                                               std::vector<std::string> tags,
                                               std::size_t limit) = 0;
};

}  // namespace vimo
