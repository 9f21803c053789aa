#include "app/core/async/worker_executor.h"

namespace vimo::async {

WorkerExecutor::WorkerExecutor(GMainContext* uiContext)
    : _uiContext(uiContext != nullptr ? uiContext : g_main_context_default()),
      _thread([this] { loop(); }) {}

WorkerExecutor::~WorkerExecutor() { finish(); }

void WorkerExecutor::finish() {
  _scope.close();
  {
    GuardedLock lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  if (_thread.joinable()) _thread.join();
}

void WorkerExecutor::post(std::function<void()> job) {
  {
    GuardedLock lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
}

void WorkerExecutor::loop() {
  for (;;) {
    std::function<void()> job;
    {
      GuardedLock lock(_mutex);
      // A plain loop rather than a predicate: the analysis cannot see that a
      // lambda runs with the lock held.
      while (!_stopping && _jobs.empty()) _wake.wait(lock);
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    job();
  }
}

}  // namespace vimo::async
