#pragma once

#include <memory>

#include "app/core/di/container.h"
#include "app/core/platform/key_value_store.h"
#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/settings/domain/autostart_service.h"
#include "app/features/settings/domain/settings_repository.h"

namespace vimo {

// The initial binding: registers every service and controller, in a fixed
// order, into the container that owns them from then on.
class AppBindings {
 public:
  AppBindings(std::shared_ptr<SettingsRepository> settingsRepository,
              std::shared_ptr<AutostartService> autostartService,
              std::shared_ptr<KeyValueStore> store, const Clock& clock,
              db::AppDatabase::PathResolver databasePath = db::AppDatabase::defaultPath)
      : _settingsRepository(std::move(settingsRepository)),
        _autostartService(std::move(autostartService)),
        _store(std::move(store)),
        _clock(clock),
        _databasePath(std::move(databasePath)) {}

  void dependencies(di::Container& container) const;

 private:
  std::shared_ptr<SettingsRepository> _settingsRepository;
  std::shared_ptr<AutostartService> _autostartService;
  std::shared_ptr<KeyValueStore> _store;
  const Clock& _clock;
  db::AppDatabase::PathResolver _databasePath;
};

}  // namespace vimo
