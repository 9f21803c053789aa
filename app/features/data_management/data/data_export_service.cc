#include "app/features/data_management/data/data_export_service.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/core/utils/csv_cell.h"

namespace vimo {

std::string DataExportService::dateTimeText(LocalDateTime t) {
  const auto ms = t.millisecondsSinceEpoch();
  const auto millis = ((ms % 1000) + 1000) % 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld", t.year(), t.month(),
                t.day(), t.hour(), t.minute(), t.second(), static_cast<long long>(millis));
  return text;
}

async::Task<std::vector<WorkSession>> DataExportService::_allSessions() {
  return _sessions->sessionsBetween(LocalDateTime::fromMicrosecondsSinceEpoch(0),
                                    _clock.now() + seconds(86'400));
}

async::Task<std::map<std::int64_t, std::string>> DataExportService::_projectNames() {
  // An archived project's sessions keep its name in the files too.
  std::map<std::int64_t, std::string> names;
  for (const auto& p : co_await _projects->activeProjects()) {
    if (p.id) names[*p.id] = p.name;
  }
  for (const auto& p : co_await _projects->archivedProjects()) {
    if (p.id) names[*p.id] = p.name;
  }
  co_return names;
}

async::Task<std::string> DataExportService::exportJson() {
  const auto sessions = co_await _allSessions();
  const auto names = co_await _projectNames();
  auto records = nlohmann::ordered_json::array();
  for (const auto& s : sessions) {
    nlohmann::ordered_json record;
    record["id"] = s.id ? nlohmann::ordered_json(*s.id) : nullptr;
    record["projectId"] = s.projectId ? nlohmann::ordered_json(*s.projectId) : nullptr;
    const auto name = s.projectId ? names.find(*s.projectId) : names.end();
    record["project"] = name != names.end() ? nlohmann::ordered_json(name->second) : nullptr;
    record["startedAt"] = dateTimeText(s.startedAt);
    record["endedAt"] = s.endedAt ? nlohmann::ordered_json(dateTimeText(*s.endedAt)) : nullptr;
    record["activeSeconds"] = wholeSeconds(s.active);
    record["idleSeconds"] = wholeSeconds(s.idle);
    records.push_back(std::move(record));
  }
  co_return records.dump(2);
}

async::Task<std::string> DataExportService::exportCsv() {
  const auto sessions = co_await _allSessions();
  const auto names = co_await _projectNames();
  std::string text = "id,project,started_at,ended_at,active_seconds,idle_seconds\n";
  for (const auto& s : sessions) {
    const auto name = s.projectId ? names.find(*s.projectId) : names.end();
    text += (s.id ? std::to_string(*s.id) : "") + "," +
            (name != names.end() ? csvCell(name->second) : "") + "," + dateTimeText(s.startedAt) +
            "," + (s.endedAt ? dateTimeText(*s.endedAt) : "") + "," +
            std::to_string(wholeSeconds(s.active)) + "," + std::to_string(wholeSeconds(s.idle)) +
            "\n";
  }
  co_return text;
}

}  // namespace vimo
