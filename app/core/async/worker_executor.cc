#include "app/core/async/worker_executor.h"

namespace vimo::async {

WorkerExecutor::WorkerExecutor(GMainContext* uiContext)
    : _uiContext(uiContext != nullptr ? uiContext : g_main_context_default()),
      _thread([this] { loop(); }) {}

WorkerExecutor::~WorkerExecutor() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

void WorkerExecutor::post(std::function<void()> job) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
}

void WorkerExecutor::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    job();
  }
}

}  // namespace vimo::async
