#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>

namespace vimo::db {

// The wall clock SQL reads (`julianday('now')`, which the change log's
// triggers stamp with), in epoch milliseconds. Without one, SQLite's own,
// the system's. Tests give the connection their fake clock so that stamps
// made in the file follow it; every other use of the function answers as
// SQLite's own does.
using SqlWallClock = std::function<std::int64_t()>;
void useWallClock(SQLite::Database& connection, SqlWallClock clock);

}  // namespace vimo::db
