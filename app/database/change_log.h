#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vimo::db {

// Every change to a project, task or stopped session is logged by the
// database itself, in the transaction that makes it, with a hybrid-clock
// stamp of when it was made: triggers on the three tables, so whatever
// writes a row (this program, an older one, a command-line tool) logs it,
// sync on or off. Sync sends a change with the stamp it was made at, not
// the time it got to the folder: an edit made while the folder was away
// keeps its true time, and a history kept apart before sync still carries
// its deletions.
//
// The triggers keep the clock in the file (`sync_clock`: the newest stamp
// given, wall milliseconds and counter), so a stamp is after every stamp
// given before and after every stamp that sync taught the clock; SQLite's
// own clock gives the wall time. Made when the file is opened; the file's
// version is unchanged, so an older program opens it as before and its
// writes are logged too.
void ensureChangeLog(SQLite::Database& connection);

// What a row's log holds, by field group: "*" the row was made (or put
// back), "-" it was deleted, otherwise a group of its fields that changed
// ("name", "archived", "project" for projects and tasks; "times",
// "target", "note" and "tags" for sessions).
struct LoggedStamp {
  std::int64_t wallMs = 0;
  std::uint32_t counter = 0;
  // For "-": when the row was made (its `created_at`), which names it when it
  // has no global id yet.
  std::optional<std::int64_t> madeMs;
};
using RowLog = std::map<std::string, LoggedStamp>;

// The field group each field of a record belongs to: fields of one group are
// always changed, stamped and merged together (a session's four times).
// `kind`: "project", "task" or "session".
const char* fieldGroupOf(const std::string& kind, const std::string& field);
// Every field a record of `kind` may carry, the device a session was tracked
// on aside.
std::vector<std::string> fieldsOf(const std::string& kind);

// The newest stamp the triggers gave, and teaching them one (only ever
// forward): after sync read another device's stamp, the next change made
// here is ordered after it.
LoggedStamp lastLoggedStamp(SQLite::Database& connection);
void advanceLogClock(SQLite::Database& connection, std::int64_t wallMs, std::uint32_t counter);

// Whether every row has been looked at once since the log began: the rows of
// a file from before it are all changes no log names.
bool everyRowSeen(SQLite::Database& connection);
void markEveryRowSeen(SQLite::Database& connection);

}  // namespace vimo::db
