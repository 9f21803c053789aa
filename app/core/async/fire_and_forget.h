#pragma once

#include <string>

#include "app/core/async/task.h"

namespace vimo::async {

// Starts work without waiting for it: the task runs to completion on its own,
// and whatever it throws is logged with `what` rather than lost silently.
void startWithoutWaiting(Task<void> task, std::string what);

}  // namespace vimo::async
