/*
 * Ties a restore to time tracking through two hooks that hold the tracking controller weakly: they
 * do not keep it alive, and once it is gone both do nothing.
 */
#include "app/features/data_management/presentation/tracking_restore_hooks.h"

namespace vimo {

DataManagementController::RestoreHooks trackingRestoreHooks(
    std::weak_ptr<TrackingController> tracking) {
  DataManagementController::RestoreHooks hooks;
  hooks.beforeReplace = [tracking]() -> async::Task<void> {
    if (auto controller = tracking.lock(); controller && controller->isRunning()) {
      return controller->stop();
    }
    return async::completedTask();
  };
  hooks.afterReplace = [tracking] {
    if (auto controller = tracking.lock()) controller->refuseStarts(TrackingRefusal::restartNeeded);
  };
  return hooks;
}

}  // namespace vimo
