#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/core/time/clock.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

// Every stored session as CSV or JSON, with its project's and task's names
// (archived ones too), its start and end in ISO 8601 with their UTC offset,
// and its active and idle time in seconds and in decimal hours.
// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class DataExportService {
 public:
  DataExportService(std::shared_ptr<SessionRepository> sessions,
                    std::shared_ptr<ProjectRepository> projects,
                    std::shared_ptr<TaskRepository> tasks, const Clock& clock)
      : _sessions(std::move(sessions)),
        _projects(std::move(projects)),
        _tasks(std::move(tasks)),
        _clock(clock) {}

  async::Task<std::string> exportJson();
  async::Task<std::string> exportCsv();

  // "2026-12-15T09:30:00.250+01:00": local time and its offset from UTC.
  static std::string dateTimeText(LocalDateTime t);
  // "1.2500": hours with four decimals, a point between, as spreadsheets read.
  static std::string hoursText(Duration d);

 private:
  async::Task<std::vector<WorkSession>> _allSessions();
  struct Names {
    std::map<std::int64_t, std::string> projects;
    std::map<std::int64_t, std::string> tasks;
  };
  async::Task<Names> _names();

  std::shared_ptr<SessionRepository> _sessions;
  std::shared_ptr<ProjectRepository> _projects;
  std::shared_ptr<TaskRepository> _tasks;
  // Held by reference, so the clock must outlive this service.
  const Clock& _clock;
};

}  // namespace vimo
