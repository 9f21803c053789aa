/*
 * Stores each break's outcome as a timestamped row and counts the outcomes of a period. Both
 * methods pass their work to the database's run as a lambda and first create the table if it is
 * missing, so either may be called first. The names outcomeName writes are the ones countsBetween
 * compares with, so they must change together, and rows already stored keep the old spelling.
 */
#include "app/features/break_reminder/data/sql_break_outcomes.h"

#include <SQLiteCpp/Statement.h>

namespace vimo {
namespace {

// Two statements in one string, which exec runs in turn. The index serves the range test on "at".
const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS \"break_outcomes\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
    "AUTOINCREMENT, \"at\" INTEGER NOT NULL, \"kind\" TEXT NOT NULL, \"outcome\" TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS \"break_outcomes_at\" ON \"break_outcomes\" (\"at\");";

const char* kindName(BreakKind kind) {
  switch (kind) {
    case BreakKind::lookAway:
      return "look_away";
    case BreakKind::pomodoro:
      return "pomodoro";
    case BreakKind::micro:
      return "micro";
    case BreakKind::rest:
      return "rest";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

const char* outcomeName(BreakOutcome outcome) {
  switch (outcome) {
    case BreakOutcome::taken:
      return "taken";
    case BreakOutcome::takenByAbsence:
      return "taken_by_absence";
    case BreakOutcome::postponed:
      return "postponed";
    case BreakOutcome::skipped:
      return "skipped";
  }
  return "";
}

}  // namespace

async::Task<void> SqlBreakOutcomes::record(BreakKind kind, BreakOutcome outcome, LocalDateTime at) {
  return _database->run([kind, outcome, at](db::SqlSession& session) {
    auto& connection = session.connection();
    connection.exec(kCreate);
    SQLite::Statement insert(
        connection,
        "INSERT INTO \"break_outcomes\" (\"at\", \"kind\", \"outcome\") VALUES (?, ?, ?);");
    insert.bind(1, at.millisecondsSinceEpoch());
    insert.bind(2, kindName(kind));
    insert.bind(3, outcomeName(outcome));
    insert.exec();
  });
}

async::Task<BreakCounts> SqlBreakOutcomes::countsBetween(LocalDateTime from, LocalDateTime to) {
  return _database->run([from, to](db::SqlSession& session) {
    auto& connection = session.connection();
    connection.exec(kCreate);
    // The end is exclusive, so a break exactly at `to` falls in the next period and adjoining
    // periods never count it twice.
    SQLite::Statement query(
        connection,
        "SELECT \"outcome\", COUNT(*) FROM \"break_outcomes\" WHERE \"at\" >= ? "
        "AND \"at\" < ? GROUP BY \"outcome\";");
    query.bind(1, from.millisecondsSinceEpoch());
    query.bind(2, to.millisecondsSinceEpoch());
    BreakCounts counts;
    // An outcome without rows yields no group and its count stays zero.
    while (query.executeStep()) {
      const auto outcome = query.getColumn(0).getString();
      const int n = query.getColumn(1).getInt();
      // These arrive as separate groups, hence the addition: 3 taken and 2 by absence make 5.
      if (outcome == "taken" || outcome == "taken_by_absence") counts.taken += n;
      if (outcome == "postponed") counts.postponed += n;
      if (outcome == "skipped") counts.skipped += n;
    }
    return counts;
  });
}

}  // namespace vimo
