#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/core/time/clock.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

// Every stored session as CSV or JSON, with its project's name.
// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class DataExportService {
 public:
  DataExportService(std::shared_ptr<SessionRepository> sessions,
                    std::shared_ptr<ProjectRepository> projects, const Clock& clock)
      : _sessions(std::move(sessions)), _projects(std::move(projects)), _clock(clock) {}

  async::Task<std::string> exportJson();
  async::Task<std::string> exportCsv();

  // "2026-12-15T09:30:00.250", local time.
  static std::string dateTimeText(LocalDateTime t);

 private:
  async::Task<std::vector<WorkSession>> _allSessions();
  async::Task<std::map<std::int64_t, std::string>> _projectNames();

  std::shared_ptr<SessionRepository> _sessions;
  std::shared_ptr<ProjectRepository> _projects;
  const Clock& _clock;
};

}  // namespace vimo
