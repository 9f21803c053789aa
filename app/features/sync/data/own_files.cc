/*
 * Keeps a table of file names with a state for each, and answers questions about a folder by
 * comparing its listing with that table. Changes go through _each, which brings the table up to
 * date and runs one statement per name in a single transaction; lookups go through _names and
 * leave the schema alone. Whether the table exists is itself an answer: without it, nothing is
 * reported as foreign or lost.
 */
#include "app/features/sync/data/own_files.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <set>

namespace vimo {

bool OwnFiles::kept() const { return _connection.tableExists("sync_own_files"); }

void OwnFiles::_ensureTable() {
  _connection.exec("CREATE TABLE IF NOT EXISTS sync_own_files (name TEXT PRIMARY KEY);");
  // SQLite has no IF NOT EXISTS for a column, and adding one twice fails, so it is looked up
  // first. Names already in the table get state 0.
  if (_connection
          .execAndGet("SELECT COUNT(*) FROM pragma_table_info('sync_own_files') WHERE name "
                      "= 'retired';")
          .getInt() == 0)
    _connection.exec("ALTER TABLE sync_own_files ADD COLUMN retired INTEGER NOT NULL DEFAULT 0;");
}

void OwnFiles::_each(const char* sql, const std::vector<std::string>& names) {
  SQLite::Transaction transaction(_connection);
  // Comes before the prepare, as some statements name the retired column, and inside the
  // transaction, so a failure undoes the table change too. An empty list still makes the table,
  // and kept() is true afterwards.
  _ensureTable();
  SQLite::Statement statement(_connection, sql);
  for (const auto& name : names) {
    statement.bind(1, name);
    statement.exec();
    statement.reset();
  }
  transaction.commit();
}

void OwnFiles::adopt(const std::vector<std::string>& names) {
  // A name already kept is ignored, state included: one at 1 stays at 1.
  _each("INSERT OR IGNORE INTO sync_own_files (name) VALUES (?);", names);
}

void OwnFiles::keep(const std::string& name) { adopt({name}); }

void OwnFiles::forget(const std::vector<std::string>& names) {
  // Never the first: a table made by a removal would hold no names, and every
  // file already in the folder would look like another device's.
  if (!kept()) return;
  _each("DELETE FROM sync_own_files WHERE name = ?;", names);
}

// The column says what became of a name: 0 its file should be there, 1 it
// was replaced by a snapshot and is to be deleted, 2 the folder lost it.
void OwnFiles::retire(const std::vector<std::string>& names) {
  _each("UPDATE sync_own_files SET retired = 1 WHERE name = ?;", names);
}

void OwnFiles::markLost(const std::vector<std::string>& names) {
  _each("UPDATE sync_own_files SET retired = 2 WHERE name = ?;", names);
}

std::vector<std::string> OwnFiles::retired() const {
  const auto names = _names(1);
  return {names.begin(), names.end()};
}

std::set<std::string> OwnFiles::_names(std::optional<int> state) const {
  std::set<std::string> names;
  if (!kept()) return names;
  const bool columned = _connection
                            .execAndGet(
                                "SELECT COUNT(*) FROM pragma_table_info('sync_own_files') "
                                "WHERE name = 'retired';")
                            .getInt() != 0;
  if (!columned) {
    // Without the column every name counts as state 0: asking for 1 or 2 gives nothing, asking for
    // 0 gives them all.
    if (state.value_or(0) != 0) return names;
    state.reset();
  }
  SQLite::Statement all(_connection, state ? "SELECT name FROM sync_own_files WHERE retired = ?;"
                                           : "SELECT name FROM sync_own_files;");
  if (state) all.bind(1, *state);
  while (all.executeStep()) names.insert(all.getColumn(0).getString());
  return names;
}

std::vector<std::string> OwnFiles::notWrittenHere(const std::vector<std::string>& inFolder) const {
  if (!kept()) return {};
  // Names in every state count, so a retired file still waiting to be deleted is not taken for
  // another device's.
  const auto written = _names();
  std::vector<std::string> others;
  for (const auto& name : inFolder)
    if (written.count(name) == 0) others.push_back(name);
  return others;
}

std::vector<std::string> OwnFiles::lostFrom(const std::vector<std::string>& inFolder) const {
  const std::set<std::string> there(inFolder.begin(), inFolder.end());
  std::vector<std::string> lost;
  // Only state 0 is looked for. With a at 0, b at 1, c at 2 and an empty folder, a alone is lost.
  for (const auto& name : _names(0))
    if (there.count(name) == 0) lost.push_back(name);
  return lost;
}

}  // namespace vimo
