#include "app/core/di/app_bindings.h"

#include "app/core/platform/update_checker.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"

namespace vimo {

void AppBindings::dependencies(di::Container& container) const {
  // The order is part of the contract: eager controllers initialise as they are
  // registered and may look up anything registered before them.
  auto database = std::make_shared<db::AppDatabase>(_databasePath);
  container.putEager<db::AppDatabase>(database);
  container.putEager<SessionRepository>(std::make_shared<SessionRepositoryImpl>(
      std::make_shared<SessionLocalDataSource>(database), _clock));
  container.putEager<SettingsRepository>(_settingsRepository);
  container.putEager<UpdateChecker>(std::make_shared<UpdateChecker>());
  container.putEager<AutostartService>(_autostartService);
  container.putEager<ProjectRepository>(std::make_shared<ProjectRepositoryImpl>(
      std::make_shared<ProjectLocalDataSource>(database), _clock));
  container.putEager<TaskRepository>(std::make_shared<TaskRepositoryImpl>(
      std::make_shared<TaskLocalDataSource>(database), _clock));
}

}  // namespace vimo
