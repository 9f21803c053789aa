#pragma once

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

namespace vimo::db {

// Every tag a stored session carries, each spelling once as stored; the
// caller folds the spellings of one tag together (distinctTags).
std::vector<std::string> storedTagSpellings(SQLite::Database& connection);

}  // namespace vimo::db
