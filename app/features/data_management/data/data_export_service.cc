/*
 * Turns the stored sessions into one JSON or CSV text, held whole in memory and handed back to the
 * caller, who writes it to disk. Both exports take the same path: read the sessions, read the
 * project and task names into maps by id, then build one record or row per session in the order
 * the repository gave them. Timestamps and name lookups go through shared helpers, and the two
 * hour helpers round to the same four decimals, so the formats agree on their figures.
 */
#include "app/features/data_management/data/data_export_service.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/core/utils/csv_cell.h"

namespace vimo {

std::string DataExportService::dateTimeText(LocalDateTime t) {
  const auto ms = t.millisecondsSinceEpoch();
  // The remainder keeps the sign of a time before 1970, so it is shifted into 0 to 999: -250
  // becomes 750, and 1250 gives 250.
  const auto millis = ((ms % 1000) + 1000) % 1000;
  const long offset = t.utcOffsetSeconds();
  // The sign is printed on its own, so the divisions work on the magnitude: -12600 seconds gives
  // "-03:30", where dividing the signed value would put a second minus in the minutes.
  const long magnitude = offset < 0 ? -offset : offset;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld%c%02ld:%02ld", t.year(),
                t.month(), t.day(), t.hour(), t.minute(), t.second(),
                static_cast<long long>(millis), offset < 0 ? '-' : '+', magnitude / 3600,
                (magnitude / 60) % 60);
  return text;
}

std::string DataExportService::hoursText(Duration d) {
  char text[32];
  std::snprintf(
      text, sizeof text, "%.4f",
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) /
          3'600'000.0);
  return text;
}

namespace {

// There are 360 ms in a ten-thousandth of an hour, so the division counts those and the rounding
// drops the rest: 4,500,000 ms gives 12,500, then 1.25.
double hours(Duration d) {
  // The same figure as the CSV's, to the same four decimals.
  return std::round(
             static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) /
             360.0) /
         10'000.0;
}

// Null both for a session without an id here and for an id that has no name in the map. The
// pointer leads into `names`, so the map must outlive its use.
const std::string* nameIn(const std::map<std::int64_t, std::string>& names,
                          std::optional<std::int64_t> id) {
  if (!id) return nullptr;
  const auto found = names.find(*id);
  return found != names.end() ? &found->second : nullptr;
}

}  // namespace

async::Task<std::vector<WorkSession>> DataExportService::_allSessions() {
  // The range ends a day past the clock's now, which leaves room for a session stamped somewhat
  // ahead of it.
  return _sessions->sessionsBetween(LocalDateTime::fromMicrosecondsSinceEpoch(0),
                                    _clock.now() + seconds(86'400));
}

async::Task<DataExportService::Names> DataExportService::_names() {
  // An archived project's or task's sessions keep its name in the files too.
  Names names;
  for (const auto& p : co_await _projects->activeProjects()) {
    if (p.id) names.projects[*p.id] = p.name;
  }
  // Read after the active ones into the same map: should an id turn up in both lists, the later
  // name overwrites the earlier and no duplicate arises.
  for (const auto& p : co_await _projects->archivedProjects()) {
    if (p.id) names.projects[*p.id] = p.name;
  }
  for (const auto& t : co_await _tasks->activeTasks()) {
    if (t.id) names.tasks[*t.id] = t.name;
  }
  for (const auto& t : co_await _tasks->archivedTasks()) {
    if (t.id) names.tasks[*t.id] = t.name;
  }
  co_return names;
}

async::Task<std::string> DataExportService::exportJson() {
  const auto sessions = co_await _allSessions();
  const auto names = co_await _names();
  // The ordered kind of JSON keeps the keys as they are inserted below; the default one would sort
  // them by name.
  auto records = nlohmann::ordered_json::array();
  auto nameOrNull = [](const std::string* name) {
    return name != nullptr ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
  };
  auto idOrNull = [](std::optional<std::int64_t> id) {
    return id ? nlohmann::ordered_json(*id) : nlohmann::ordered_json(nullptr);
  };
  for (const auto& s : sessions) {
    nlohmann::ordered_json record;
    record["id"] = idOrNull(s.id);
    record["projectId"] = idOrNull(s.projectId);
    record["project"] = nameOrNull(nameIn(names.projects, s.projectId));
    record["taskId"] = idOrNull(s.taskId);
    record["task"] = nameOrNull(nameIn(names.tasks, s.taskId));
    record["startedAt"] = dateTimeText(s.startedAt);
    record["endedAt"] = s.endedAt ? nlohmann::ordered_json(dateTimeText(*s.endedAt)) : nullptr;
    record["activeSeconds"] = wholeSeconds(s.active);
    record["idleSeconds"] = wholeSeconds(s.idle);
    record["activeHours"] = hours(s.active);
    record["idleHours"] = hours(s.idle);
    record["note"] = s.words.note;
    record["tags"] = s.words.tags;
    records.push_back(std::move(record));
  }
  co_return records.dump(2);
}

async::Task<std::string> DataExportService::exportCsv() {
  const auto sessions = co_await _allSessions();
  const auto names = co_await _names();
  std::string text =
      "id,project,task,started_at,ended_at,active_seconds,idle_seconds,active_hours,idle_hours,"
      "note,tags\n";
  // The tags in one cell, as a spreadsheet shows a list: "client; call".
  auto tagsCell = [](const std::vector<std::string>& tags) {
    std::string joined;
    // The separator goes in only once something has been joined, so one tag stays as it is and no
    // list starts with "; ".
    for (const auto& tag : tags) joined += (joined.empty() ? "" : "; ") + tag;
    return joined.empty() ? std::string() : csvCell(joined);
  };
  auto cell = [](const std::string* name) { return name != nullptr ? csvCell(*name) : ""; };
  for (const auto& s : sessions) {
    // The eleven fields must keep the order of the header line above. A missing value still leaves
    // its commas, so the later columns do not shift.
    text += (s.id ? std::to_string(*s.id) : "") + "," + cell(nameIn(names.projects, s.projectId)) +
            "," + cell(nameIn(names.tasks, s.taskId)) + "," + dateTimeText(s.startedAt) + "," +
            (s.endedAt ? dateTimeText(*s.endedAt) : "") + "," +
            std::to_string(wholeSeconds(s.active)) + "," + std::to_string(wholeSeconds(s.idle)) +
            "," + hoursText(s.active) + "," + hoursText(s.idle) + "," +
            (s.words.note.empty() ? std::string() : csvCell(s.words.note)) + "," +
            tagsCell(s.words.tags) + "\n";
  }
  co_return text;
}

}  // namespace vimo
