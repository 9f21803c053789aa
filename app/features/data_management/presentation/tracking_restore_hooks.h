#pragma once

#include <memory>

#include "app/features/data_management/presentation/data_management_controller.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// A restore and the session being tracked: the open session is stored before
// the file is replaced (it would go with the old file otherwise), and no
// session starts until the restart reads the new file.
DataManagementController::RestoreHooks trackingRestoreHooks(
    std::weak_ptr<TrackingController> tracking);

}  // namespace vimo
