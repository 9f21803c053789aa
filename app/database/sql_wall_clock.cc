/*
 * Replaces julianday on one connection so that its one-argument 'now' form reads an injected
 * clock, while other calls are forwarded to a private in-memory connection that still has SQLite's
 * built-in. useWallClock builds the shared state and registers the function; SQLite then hands
 * that state to each call and frees it through the registered destructor.
 */
#include "app/database/sql_wall_clock.h"

#include <sqlite3.h>
#include <strings.h>

#include <memory>
#include <string>

namespace vimo::db {
namespace {

struct WallClock {
  SqlWallClock now;
  // SQLite's own function answers every other question (a date given, a
  // modifier): the override must not change what they mean.
  sqlite3* plain = nullptr;
  // Closing null is a no-op, and a handle left by a failed open has to be closed too.
  ~WallClock() { sqlite3_close(plain); }
};

void julianday(sqlite3_context* context, int count, sqlite3_value** values) {
  auto* clock = static_cast<WallClock*>(sqlite3_user_data(context));
  const auto* first =
      count >= 1 ? reinterpret_cast<const char*>(sqlite3_value_text(values[0])) : nullptr;
  if (count == 1 && first != nullptr && strcasecmp(first, "now") == 0) {
    // Milliseconds become days counted from the Julian day of 1970-01-01: 86400000 gives
    // 2440588.5.
    sqlite3_result_double(context, static_cast<double>(clock->now()) / 86400000.0 + 2440587.5);
    return;
  }
  std::string sql = "SELECT julianday(";
  for (int i = 0; i < count; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ");";
  sqlite3_stmt* statement = nullptr;
  // Only placeholders enter the text, so two arguments prepare "SELECT julianday(?, ?);".
  if (sqlite3_prepare_v2(clock->plain, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_result_error(context, sqlite3_errmsg(clock->plain), -1);
    return;
  }
  for (int i = 0; i < count; ++i) sqlite3_bind_value(statement, i + 1, values[i]);
  if (sqlite3_step(statement) == SQLITE_ROW)
    sqlite3_result_value(context, sqlite3_column_value(statement, 0));
  else
    sqlite3_result_null(context);
  // Finalizing invalidates the column value, so the result must be set before this.
  sqlite3_finalize(statement);
}

}  // namespace

void useWallClock(SQLite::Database& connection, SqlWallClock clock) {
  auto state = std::make_unique<WallClock>();
  state->now = std::move(clock);
  if (sqlite3_open(":memory:", &state->plain) != SQLITE_OK)
    throw SQLite::Exception("cannot open the plain date functions' connection");
  const int result = sqlite3_create_function_v2(
      connection.getHandle(), "julianday", -1, SQLITE_UTF8, state.get(), julianday, nullptr,
      nullptr, [](void* owned) { delete static_cast<WallClock*>(owned); });
  // The connection owns it from here, also when registering failed.
  state.release();
  if (result != SQLITE_OK) throw SQLite::Exception(connection.getHandle(), result);
}

}  // namespace vimo::db
