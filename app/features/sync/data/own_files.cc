#include "app/features/sync/data/own_files.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <set>

namespace vimo {

bool OwnFiles::kept() const { return _connection.tableExists("sync_own_files"); }

void OwnFiles::_ensureTable() {
  _connection.exec("CREATE TABLE IF NOT EXISTS sync_own_files (name TEXT PRIMARY KEY);");
}

void OwnFiles::adopt(const std::vector<std::string>& names) {
  SQLite::Transaction transaction(_connection);
  _ensureTable();
  SQLite::Statement insert(_connection, "INSERT OR IGNORE INTO sync_own_files (name) VALUES (?);");
  for (const auto& name : names) {
    insert.bind(1, name);
    insert.exec();
    insert.reset();
  }
  transaction.commit();
}

void OwnFiles::keep(const std::string& name) { adopt({name}); }

std::vector<std::string> OwnFiles::notWrittenHere(const std::vector<std::string>& inFolder) const {
  std::vector<std::string> others;
  if (!kept()) return others;
  SQLite::Statement known(_connection, "SELECT 1 FROM sync_own_files WHERE name = ?;");
  for (const auto& name : inFolder) {
    known.bind(1, name);
    if (!known.executeStep()) others.push_back(name);
    known.reset();
  }
  return others;
}

std::vector<std::string> OwnFiles::lostFrom(const std::vector<std::string>& inFolder) const {
  std::vector<std::string> lost;
  if (!kept()) return lost;
  const std::set<std::string> there(inFolder.begin(), inFolder.end());
  SQLite::Statement all(_connection, "SELECT name FROM sync_own_files ORDER BY name;");
  while (all.executeStep()) {
    std::string name = all.getColumn(0).getString();
    if (there.count(name) == 0) lost.push_back(std::move(name));
  }
  return lost;
}

void OwnFiles::forget(const std::vector<std::string>& names) {
  if (!kept()) return;
  SQLite::Transaction transaction(_connection);
  SQLite::Statement drop(_connection, "DELETE FROM sync_own_files WHERE name = ?;");
  for (const auto& name : names) {
    drop.bind(1, name);
    drop.exec();
    drop.reset();
  }
  transaction.commit();
}

}  // namespace vimo
