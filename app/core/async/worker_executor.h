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
class WorkerExecutor {
 public:
  explicit WorkerExecutor(GMainContext* uiContext = nullptr);
  // Finishes the jobs already queued, then joins the thread.
  ~WorkerExecutor();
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
    post([job = std::move(job), source, ui]() mutable {
      // Runs on the worker; the outcome crosses back as a posted closure.
      try {
        if constexpr (std::is_void_v<Result>) {
          job();
          engine::postToMainContext(ui, [source] { source.setValue(); });
        } else {
          auto value = job();
          engine::postToMainContext(ui, [source, value = std::move(value)]() mutable {
            source.setValue(std::move(value));
          });
        }
      } catch (...) {
        engine::postToMainContext(
            ui, [source, error = std::current_exception()] { source.setException(error); });
      }
    });
    return source.task();
  }

 private:
  void post(std::function<void()> job);
  void loop();

  GMainContext* _uiContext;
  GuardedMutex _mutex;
  std::condition_variable_any _wake;
  std::deque<std::function<void()>> _jobs VIMO_GUARDED_BY(_mutex);
  bool _stopping VIMO_GUARDED_BY(_mutex) = false;
  std::thread _thread;
};

}  // namespace vimo::async
