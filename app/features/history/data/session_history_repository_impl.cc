/*
 * Reads and writes work sessions in SQLite and turns rows into domain entities. Rows come in by
 * one of two ways: selects with named columns go through sessionOf, while the two text searches
 * step an SQLite::Statement and read columns by position. Writes share valuesOf, which fixes the
 * order of the bound values, and each runs inside one database transaction. The rules of an edit
 * live in checkDraft and applyDraft; the code here gathers the rows they need and stores the
 * result.
 */
#include "app/features/history/data/session_history_repository_impl.h"

#include <SQLiteCpp/Statement.h>
#include <glib.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/core/utils/valid_utf8.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {
namespace {

// Nothing for a column that is missing or NULL. A value of another type makes std::get throw,
// whereas text() below answers that case with an empty string.
std::optional<std::int64_t> optionalInt(const db::SqlRow& row, const char* column) {
  const auto found = row.find(column);
  if (found == row.end() || std::holds_alternative<std::monostate>(found->second)) return {};
  return std::get<std::int64_t>(found->second);
}

std::string text(const db::SqlRow& row, const char* column) {
  const auto found = row.find(column);
  if (found == row.end() || !std::holds_alternative<std::string>(found->second)) return {};
  return std::get<std::string>(found->second);
}

// Goes by column name, so the order in a SELECT does not matter, but a column left out turns into
// zero, nothing or empty text without an error. A select that feeds it has to name each column
// read here, as kSessionColumns does.
WorkSession sessionOf(const db::SqlRow& row) {
  db::WorkSessionRow stored;
  stored.id = optionalInt(row, "id").value_or(0);
  stored.startedAt = optionalInt(row, "started_at").value_or(0);
  stored.endedAt = optionalInt(row, "ended_at");
  stored.activeMs = optionalInt(row, "active_ms").value_or(0);
  stored.idleMs = optionalInt(row, "idle_ms").value_or(0);
  stored.projectId = optionalInt(row, "project_id");
  stored.taskId = optionalInt(row, "task_id");
  stored.createdAt = optionalInt(row, "created_at").value_or(0);
  stored.note = text(row, "note");
  stored.tags = text(row, "tags");
  return WorkSessionRowMapper::toEntity(stored);
}

constexpr const char* kSessionColumns =
    "\"id\", \"started_at\", \"ended_at\", \"active_ms\", \"idle_ms\", \"project_id\", "
    "\"task_id\", \"created_at\", \"note\", \"tags\"";

// Every column of the session, NULLs included: an edit may take a project away.
db::SqlParams valuesOf(const WorkSession& session) {
  // The order is a contract: these eight fill the first eight placeholders of the UPDATE and the
  // INSERT in store, and the second to ninth in putBack. A new column has to go in here and in
  // those three statements at the same position.
  return {session.startedAt.millisecondsSinceEpoch(),
          db::toSql(session.endedAt
                        ? std::optional<std::int64_t>(session.endedAt->millisecondsSinceEpoch())
                        : std::nullopt),
          toWholeMilliseconds(session.active),
          toWholeMilliseconds(session.idle),
          db::toSql(session.projectId),
          db::toSql(session.taskId),
          session.words.note,
          tagsColumn(session.words.tags)};
}

}  // namespace

async::Task<std::vector<HistoryEntry>> SessionHistoryRepositoryImpl::entriesStartedBetween(
    LocalDateTime from, LocalDateTime to) {
  // BETWEEN takes in both ends, so one millisecond comes off the end to keep it out: with `to` at
  // 86400000, a session started at 86399999 is read and one at 86400000 is not. The LEFT JOINs
  // keep sessions without a project or task, whose names then become empty text.
  const auto rows = co_await _database->customSelect(
      "SELECT s.\"id\", s.\"started_at\", s.\"ended_at\", s.\"active_ms\", s.\"idle_ms\", "
      "s.\"project_id\", s.\"task_id\", s.\"created_at\", s.\"note\", s.\"tags\", "
      "p.\"name\" AS \"project_name\", "
      "t.\"name\" AS \"task_name\" FROM \"work_sessions\" s "
      "LEFT JOIN \"projects\" p ON p.\"id\" = s.\"project_id\" "
      "LEFT JOIN \"tasks\" t ON t.\"id\" = s.\"task_id\" "
      "WHERE s.\"started_at\" BETWEEN ? AND ? ORDER BY s.\"started_at\" ASC",
      {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1});
  // Made by the first sync: without it, every session was tracked here.
  const auto synced = co_await _database->customSelect(
      "SELECT 1 AS present FROM sqlite_master WHERE type = 'table' AND name = "
      "'sync_session_devices'");
  // Session id to device name, for the same span as the rows above. An id that is not in it leaves
  // the entry's device empty.
  std::map<std::int64_t, std::string> devices;
  if (!synced.empty()) {
    for (const auto& row : co_await _database->customSelect(
             "SELECT d.\"local_id\" AS \"id\", d.\"device\" AS \"device\" FROM "
             "\"sync_session_devices\" d JOIN \"work_sessions\" s ON s.\"id\" = d.\"local_id\" "
             "WHERE s.\"started_at\" BETWEEN ? AND ?",
             {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1})) {
      devices[std::get<std::int64_t>(row.at("id"))] = std::get<std::string>(row.at("device"));
    }
  }
  std::vector<HistoryEntry> entries;
  entries.reserve(rows.size());
  for (const auto& row : rows) {
    HistoryEntry entry{
        sessionOf(row), text(row, "project_name"), text(row, "task_name"), {}, {}, {}, Duration(0)};
    // Starts at the full active time; overlaps are not looked for here, so both overlap lists stay
    // empty.
    entry.counted = entry.session.active;
    if (const auto device = devices.find(entry.session.id.value_or(0)); device != devices.end())
      entry.device = device->second;
    entries.push_back(std::move(entry));
  }
  co_return entries;
}

async::Task<std::optional<EditRefusal>> SessionHistoryRepositoryImpl::store(
    std::optional<std::int64_t> editedId, SessionDraft draft,
    std::optional<LocalDateTime> openSince, LocalDateTime now) {
  // The callback returns nothing and works on copies, so its verdict comes back through a shared
  // cell: the copied pointer leads to the same optional that is read after the wait.
  auto outcome = std::make_shared<std::optional<EditRefusal>>();
  const auto createdAt = _clock.now().millisecondsSinceEpoch();
  co_await _database->transaction([=](db::SqlSession& sql) {
    // Only sessions that can overlap: those starting before the draft ends
    // and ending after it starts (the index on started_at bounds the scan).
    std::vector<WorkSession> nearby;
    // Both comparisons are strict, which keeps spans half-open: for a draft from 10:00 to 11:00, a
    // session ending at 10:00 or starting at 11:00 is not read. The COALESCE has to agree with
    // sessionEnd on where a session without an end stops; if it gave an earlier time, an overlap
    // could go unseen. The edited session may be among the rows, and checkDraft passes over it.
    for (const auto& row :
         sql.select(std::string("SELECT ") + kSessionColumns +
                        " FROM \"work_sessions\" WHERE \"started_at\" < ? AND "
                        "COALESCE(\"ended_at\", \"started_at\" + \"active_ms\" + \"idle_ms\") > ?",
                    {draft.end.millisecondsSinceEpoch(), draft.start.millisecondsSinceEpoch()})) {
      nearby.push_back(sessionOf(row));
    }
    *outcome = checkDraft(draft, editedId, nearby, openSince, now);
    if (*outcome) return;
    std::optional<WorkSession> original;
    if (editedId) {
      // Read inside the transaction, so applyDraft adjusts the active and idle time as stored now,
      // not as they were when the edit began.
      const auto rows = sql.select(
          std::string("SELECT ") + kSessionColumns + " FROM \"work_sessions\" WHERE \"id\" = ?",
          {*editedId});
      // An exception and not a refusal: the UPDATE would match no row, and the edit would be lost
      // without a word.
      if (rows.empty()) throw db::DatabaseError("the session to change is no longer stored");
      original = sessionOf(rows.front());
    }
    const auto session = applyDraft(original, draft);
    auto values = valuesOf(session);
    if (editedId) {
      // The ninth value fills the WHERE here and created_at in the INSERT below; an edit leaves
      // the stored created_at alone.
      values.push_back(*editedId);
      sql.execute(
          "UPDATE \"work_sessions\" SET \"started_at\" = ?, \"ended_at\" = ?, \"active_ms\" = ?, "
          "\"idle_ms\" = ?, \"project_id\" = ?, \"task_id\" = ?, \"note\" = ?, \"tags\" = ? "
          "WHERE \"id\" = ?",
          values);
    } else {
      values.push_back(createdAt);
      sql.execute(
          "INSERT INTO \"work_sessions\" (\"started_at\", \"ended_at\", \"active_ms\", "
          "\"idle_ms\", \"project_id\", \"task_id\", \"note\", \"tags\", \"created_at\") "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          values);
    }
  });
  co_return *outcome;
}

async::Task<std::optional<WorkSession>> SessionHistoryRepositoryImpl::remove(std::int64_t id) {
  // Stays empty when no row has this id, which tells the caller that nothing was deleted.
  auto removed = std::make_shared<std::optional<WorkSession>>();
  co_await _database->transaction([removed, id](db::SqlSession& sql) {
    const auto rows = sql.select(
        std::string("SELECT ") + kSessionColumns + " FROM \"work_sessions\" WHERE \"id\" = ?",
        {id});
    if (rows.empty()) return;
    *removed = sessionOf(rows.front());
    sql.execute("DELETE FROM \"work_sessions\" WHERE \"id\" = ?", {id});
  });
  co_return *removed;
}

async::Task<void> SessionHistoryRepositoryImpl::putBack(WorkSession session) {
  const auto createdAt = _clock.now().millisecondsSinceEpoch();
  co_await _database->transaction([session, createdAt](db::SqlSession& sql) {
    auto values = valuesOf(session);
    // The old id goes in front and the time at the back, ten values for ten placeholders. Keeping
    // the id lets whatever refers to the session find it again; created_at becomes the time of
    // putting back, since valuesOf carries none.
    values.insert(values.begin(), db::toSql(session.id));
    values.push_back(createdAt);
    sql.execute(
        "INSERT INTO \"work_sessions\" (\"id\", \"started_at\", \"ended_at\", \"active_ms\", "
        "\"idle_ms\", \"project_id\", \"task_id\", \"note\", \"tags\", \"created_at\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
  });
}

namespace {

// For comparing, not for showing: folding can change the length, as from "Straße" to "strasse".
// g_utf8_casefold hands over a new string that must go back to g_free, which the unique_ptr does
// after the copy is made.
std::string folded(const std::string& text) {
  std::unique_ptr<gchar, decltype(&g_free)> fold(
      g_utf8_casefold(text.data(), static_cast<gssize>(text.size())), &g_free);
  return fold ? std::string(fold.get()) : text;
}

}  // namespace

// Builds one condition per tag and word, joined by AND, and binds what was typed as values, so it
// never becomes part of the SQL text. Numbered placeholders tie the two together: the number is
// taken from values.size() before the value is pushed. For the tag "work" and the word "call", ?1
// is the quoted tag and ?2, used in four places, is the word. With neither tags nor words the
// condition is just 1 and every session matches.
async::Task<SessionHistoryRepository::Matches> SessionHistoryRepositoryImpl::entriesMatching(
    std::vector<std::string> words, std::vector<std::string> tags, std::size_t limit) {
  return _database->run([words = std::move(words), tags = std::move(tags),
                         limit](db::SqlSession& sql) {
    // Each word anywhere in the note, the tags or the names; each tag among
    // the tags; folded alike on both sides, in SQL: only what matches is read.
    std::string where = "1";
    std::vector<std::string> values;
    for (const auto& tag : tags) {
      // The tag whole, quotes and all, as the column's JSON writes it: folding
      // the text folds each tag in it and adds no quote, so this finds the
      // tag itself and never one that merely holds it ("clients").
      // First, and behind the plain test of an empty column: most sessions
      // carry no tags, and a tag narrows more than a word, so the words
      // are looked for in few sessions.
      where += " AND s.\"tags\" != '' AND vimo_contains(s.\"tags\", ?" +
               std::to_string(values.size() + 1) + ")";
      const auto list = tagsColumn({folded(tag)});  // ["tag"]
      // Takes off the brackets and keeps the quotes: ["work"] has eight characters, and the six
      // from the second on are "work" with its quotes.
      values.push_back(list.substr(1, list.size() - 2));
    }
    for (const auto& word : words) {
      const auto n = "?" + std::to_string(values.size() + 1);
      // The names are looked at once each, not once a session.
      where += " AND ((s.\"tags\" != '' AND vimo_contains(s.\"tags\", " + n +
               ")) OR vimo_contains(s.\"note\", " + n +
               ") OR s.\"project_id\" IN (SELECT \"id\" FROM \"projects\" WHERE "
               "vimo_contains(\"name\", " +
               n +
               ")) OR s.\"task_id\" IN (SELECT \"id\" FROM "
               "\"tasks\" WHERE vimo_contains(\"name\", " +
               n + ")))";
      values.push_back(folded(word));
    }
    // Count and total are read from the listed rows, so they stay zero when none comes back. The
    // window functions run before LIMIT: with 500 matches and a limit of 50, each of the 50 rows
    // carries n = 500. The outer ORDER BY is needed because a join need not keep the order of the
    // inner select.
    Matches matches;
    // One pass over the sessions alone, the count and total of every match
    // riding on each of the few listed; their names and words are read for
    // those only.
    SQLite::Statement query(
        sql.connection(),
        "WITH hit AS (SELECT s.\"id\" AS id, s.\"started_at\" AS started, COUNT(*) OVER () AS n, "
        "SUM(s.\"active_ms\") OVER () AS total FROM \"work_sessions\" s NOT INDEXED WHERE " +
            where + " ORDER BY s.\"started_at\" DESC LIMIT " + std::to_string(limit) +
            ") SELECT s.\"id\", s.\"started_at\", s.\"ended_at\", s.\"active_ms\", "
            "s.\"idle_ms\", s.\"project_id\", s.\"task_id\", s.\"note\", s.\"tags\", "
            "p.\"name\", t.\"name\", hit.n, hit.total FROM hit JOIN \"work_sessions\" s ON "
            "s.\"id\" = hit.id LEFT JOIN \"projects\" p ON p.\"id\" = s.\"project_id\" "
            "LEFT JOIN \"tasks\" t ON t.\"id\" = s.\"task_id\" ORDER BY hit.started DESC");
    // SQLite numbers parameters from one, the vector from zero.
    for (std::size_t i = 0; i < values.size(); ++i) query.bind(static_cast<int>(i + 1), values[i]);
    while (query.executeStep()) {
      matches.count = static_cast<std::size_t>(query.getColumn(11).getInt64());
      matches.total = milliseconds(query.getColumn(12).getInt64());
      // Positions follow the outer SELECT: 0 to 8 are the session, 9 and 10 the names, 11 and 12
      // the count and total. A column put in between shifts all that come after it.
      db::WorkSessionRow row;
      row.id = query.getColumn(0).getInt64();
      row.startedAt = query.getColumn(1).getInt64();
      if (!query.getColumn(2).isNull()) row.endedAt = query.getColumn(2).getInt64();
      row.activeMs = query.getColumn(3).getInt64();
      row.idleMs = query.getColumn(4).getInt64();
      if (!query.getColumn(5).isNull()) row.projectId = query.getColumn(5).getInt64();
      if (!query.getColumn(6).isNull()) row.taskId = query.getColumn(6).getInt64();
      row.note = query.getColumn(7).getString();
      row.tags = query.getColumn(8).getString();
      HistoryEntry entry;
      entry.session = WorkSessionRowMapper::toEntity(row);
      entry.project = validUtf8(query.getColumn(9).getString());
      entry.task = validUtf8(query.getColumn(10).getString());
      entry.counted = entry.session.active;
      matches.entries.push_back(std::move(entry));
    }
    return matches;
  });
}

// Walks the matching sessions from the newest back and keeps the first of each note and tag set,
// so the target is that of its latest use: a note used yesterday for one project and last month
// for another is proposed with yesterday's. The test for archived stands in the ON of each join;
// in the WHERE it would drop the whole session, words included.
async::Task<std::vector<SessionHistoryRepository::EarlierWords>>
SessionHistoryRepositoryImpl::earlierWords(std::string typed, std::size_t limit) {
  return _database->run([needle = folded(oneLine(typed)), limit](db::SqlSession& sql) {
    // The latest sessions that say something and hold what is typed; a few
    // hundred rows at most are read, each proposal kept once.
    SQLite::Statement query(
        sql.connection(),
        "SELECT s.\"note\", s.\"tags\", s.\"project_id\", s.\"task_id\", p.\"name\", "
        "t.\"name\" FROM \"work_sessions\" s LEFT JOIN \"projects\" p ON p.\"id\" = "
        "s.\"project_id\" AND p.\"archived\" = 0 LEFT JOIN \"tasks\" t ON t.\"id\" = "
        "s.\"task_id\" AND t.\"archived\" = 0 WHERE (s.\"note\" <> '' OR s.\"tags\" <> '') "
        "AND (vimo_contains(s.\"note\", ?1) OR vimo_contains(s.\"tags\", ?1)) "
        "ORDER BY s.\"started_at\" DESC LIMIT 400");
    query.bind(1, needle);
    std::vector<EarlierWords> found;
    // Ends when the rows run out or `limit` proposals are kept; repeats do not count towards the
    // limit.
    while (query.executeStep() && found.size() < limit) {
      EarlierWords earlier;
      earlier.words = {validUtf8(query.getColumn(0).getString()),
                       tagsFromColumn(query.getColumn(1).getString())};
      if (std::any_of(found.begin(), found.end(),
                      [&](const EarlierWords& f) { return f.words == earlier.words; }))
        continue;
      // An archived target is not proposed: the words come without it.
      if (!query.getColumn(4).isNull()) {
        // The joined name decides, not the stored id, which is still there when the project is
        // archived. The task is nested inside, so it is not proposed without its project.
        earlier.projectId = query.getColumn(2).getInt64();
        earlier.project = validUtf8(query.getColumn(4).getString());
        if (!query.getColumn(5).isNull()) {
          earlier.taskId = query.getColumn(3).getInt64();
          earlier.task = validUtf8(query.getColumn(5).getString());
        }
      }
      found.push_back(std::move(earlier));
    }
    return found;
  });
}

}  // namespace vimo
