#include "app/core/async/fire_and_forget.h"

#include <glib.h>

#include <exception>

namespace vimo::async {

void startWithoutWaiting(Task<void> task, std::string what) {
  task.onDone([task, what = std::move(what)] {
    try {
      task.result();
    } catch (const TaskDropped&) {
      // Its owner closed first: nobody is left to hear of it.
    } catch (const std::exception& e) {
      g_warning("%s failed: %s", what.c_str(), e.what());
    } catch (...) {
      g_warning("%s failed", what.c_str());
    }
  });
}

}  // namespace vimo::async
