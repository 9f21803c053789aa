#pragma once

#include <glib.h>

#include <functional>

namespace vimo::engine {

// Runs `work` on a later iteration of `context`, never synchronously, so that a
// reply can never arrive while its sender is still on the stack.
void postToMainContext(GMainContext* context, std::function<void()> work);

}  // namespace vimo::engine
