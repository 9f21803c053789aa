#include "app/core/di/app_bindings.h"

#include "app/core/platform/update_checker.h"

namespace vimo {

void AppBindings::dependencies(di::Container& container) const {
  container.putEager<SettingsRepository>(_settingsRepository);
  container.putEager<UpdateChecker>(std::make_shared<UpdateChecker>());
  container.putEager<AutostartService>(_autostartService);
}

}  // namespace vimo
