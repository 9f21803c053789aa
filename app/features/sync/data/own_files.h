#pragma once

#include <SQLiteCpp/Database.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vimo {

// The change files this device wrote into its own folder, by name, kept in
// its database: a file in that folder that is not among them was written by
// another device with the same id (a settings file copied with the rest of
// the home folder), and the two would each take the other's changes for its
// own. Each name is kept before its file is written, so a crash between the
// two leaves a name without a file, never a file without its name.
class OwnFiles {
 public:
  explicit OwnFiles(SQLite::Database& connection) : _connection(connection) {}

  // Whether names have been kept at all: before, every file in the folder is
  // taken for this device's own (`adopt`).
  [[nodiscard]] bool kept() const;
  void adopt(const std::vector<std::string>& names);
  void keep(const std::string& name);
  // The names in `inFolder` this device did not write.
  [[nodiscard]] std::vector<std::string> notWrittenHere(
      const std::vector<std::string>& inFolder) const;
  // The names it wrote that `inFolder` no longer has: the folder lost them
  // (deleted, restored from an older copy, a new folder chosen).
  [[nodiscard]] std::vector<std::string> lostFrom(const std::vector<std::string>& inFolder) const;
  void forget(const std::vector<std::string>& names);
  // Files replaced by a snapshot, to be deleted: still this device's while
  // they are there, not lost once they are gone. Deleting them and then
  // forgetting them may be cut short anywhere and done again.
  void retire(const std::vector<std::string>& names);
  [[nodiscard]] std::vector<std::string> retired() const;
  // Files the folder lost: no longer looked for, and still this device's
  // should an older copy of the folder bring them back.
  void markLost(const std::vector<std::string>& names);

 private:
  void _ensureTable();
  // Runs `sql` once per name, in one transaction.
  void _each(const char* sql, const std::vector<std::string>& names);
  // Every name kept, or those in `state` (see retire).
  [[nodiscard]] std::set<std::string> _names(std::optional<int> state = std::nullopt) const;
  SQLite::Database& _connection;
};

}  // namespace vimo
