#pragma once

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

#include "app/core/async/guarded_mutex.h"
#include "app/core/async/task.h"
#include "vimo/engine/main_context_post.h"

namespace vimo::async {

// One background thread that runs jobs in the order they were given. Results are
// posted back to the UI loop, so whatever awaits a job continues on the UI thread.
// A result that arrives after the executor is gone resumes nobody: what waits
// for it belongs to objects that went with it (the data layer goes with its
// database), so the waiting coroutines are abandoned instead.
class WorkerExecutor {
 public:
  explicit WorkerExecutor(GMainContext* uiContext = nullptr);
  // Finishes the jobs already queued, then joins the thread.
  ~WorkerExecutor();
  // The same, for an owner whose jobs use it: they run while it still is
  // whole, before the destructor.
  void finish();
  WorkerExecutor(const WorkerExecutor&) = delete;
  WorkerExecutor& operator=(const WorkerExecutor&) = delete;

  [[nodiscard]] bool isWorkerThread() const {
    return std::this_thread::get_id() == _thread.get_id();
  }

  template <class Job>
  auto run(Job job) -> Task<std::invoke_result_t<Job&>> {
    using Result = std::invoke_result_t<Job&>;
    TaskCompletionSource<Result> source;
    GMainContext* ui = _uiContext;
    // Read on the UI thread only, where the executor is also destroyed.
    auto open = _scope.flag();
    post([job = std::move(job), source, ui, open]() mutable {
      // Runs on the worker; the outcome crosses back as a posted closure.
      try {
        if constexpr (std::is_void_v<Result>) {
          job();
          engine::postToMainContext(ui, [source, open] {
            if (!open->open) return source.abandon();
            source.setValue();
          });
        } else {
          auto value = job();
          engine::postToMainContext(ui, [source, open, value = std::move(value)]() mutable {
            if (!open->open) return source.abandon();
            source.setValue(std::move(value));
          });
        }
      } catch (...) {
        engine::postToMainContext(ui, [source, open, error = std::current_exception()] {
          if (!open->open) return source.abandon();
          source.setException(error);
        });
      }
    });
    return source.task();
  }

 private:
  void post(std::function<void()> job);
  void loop();

  GMainContext* _uiContext;
  TaskScope _scope;
  GuardedMutex _mutex;
  std::condition_variable_any _wake;
  std::deque<std::function<void()>> _jobs VIMO_GUARDED_BY(_mutex);
  bool _stopping VIMO_GUARDED_BY(_mutex) = false;
  std::thread _thread;
};

}  // namespace vimo::async
