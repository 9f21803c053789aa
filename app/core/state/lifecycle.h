#pragma once

#include "app/core/async/task.h"

namespace vimo {

// Controllers implement these hooks. Whoever owns a controller runs onInit
// once it is built and close() before letting it go: the application graph
// for the controllers that live as long as the program, a screen for those
// that live as long as it is open (see app/main/app_graph.h).
//
// A controller owns the coroutines it starts: close() drops every one still
// suspended before onClose runs, so no work resumes into a closed controller
// (what they wait for on the database thread still completes). Its member
// coroutines therefore need no pin of their own.
class Lifecycle : public async::OwnsItsTasks {
 public:
  virtual ~Lifecycle() = default;
  virtual void onInit() {}
  void close() {
    closeTaskScope();
    onClose();
  }

 protected:
  // The controller's own closing: timers, subscriptions, what it holds open.
  virtual void onClose() {}
};

}  // namespace vimo
