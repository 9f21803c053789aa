/*
 * Checks the coroutine tasks: where they resume, how worker errors travel, and that they finish
 * with or without a handle held. The test's own thread stands for the UI thread, and
 * `runUntilComplete` waits there for a task's result.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/core/async/run_until_complete.h"
#include "app/core/async/task.h"
#include "app/core/async/worker_executor.h"

namespace vimo::async {
namespace {

// Returns 1 when the job's exception surfaces at the co_await and 0 when nothing is thrown. Both
// arguments must outlive the task, which keeps only a reference and a pointer.
Task<int> failOnWorker(WorkerExecutor& worker, std::thread::id* resumedOn) {
  try {
    co_await worker.run([]() -> int { throw std::runtime_error("disk on fire"); });
  } catch (const std::runtime_error& e) {
    *resumedOn = std::this_thread::get_id();
    EXPECT_STREQ(e.what(), "disk on fire");
    co_return 1;
  }
  co_return 0;
}

TEST(AsyncTest, WorkerExceptionReachesTheAwaiterOnTheUiThread) {
  WorkerExecutor worker;
  std::thread::id resumedOn;
  auto task = failOnWorker(worker, &resumedOn);
  EXPECT_EQ(runUntilComplete(task), 1);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// `gate` is taken by value, so the coroutine's frame owns its copy; setting the value through the
// test's copy still resumes it.
Task<void> appendAfter(TaskCompletionSource<int> gate, std::vector<int>* log) {
  log->push_back(co_await gate.task());
}

TEST(AsyncTest, ATaskNobodyAwaitsStillCompletes) {
  TaskCompletionSource<int> gate;
  std::vector<int> log;
  { (void)appendAfter(gate, &log); }  // the handle is dropped at once
  EXPECT_TRUE(log.empty());
  gate.setValue(42);
  // No loop runs in between, so `setValue` must have resumed the coroutine before returning.
  EXPECT_EQ(log, std::vector<int>{42});
}

TEST(AsyncTest, WorkerRunsJobsInOrderOffTheUiThread) {
  WorkerExecutor worker;
  std::vector<int> order;  // touched only on the worker
  std::vector<Task<bool>> tasks;
  for (int i = 0; i < 20; ++i) {
    tasks.push_back(worker.run([&order, &worker, i] {
      order.push_back(i);
      return worker.isWorkerThread();
    }));
  }
  // All 20 jobs are submitted before the first wait, and `order` is read only after the last has
  // finished.
  for (auto& task : tasks) EXPECT_TRUE(runUntilComplete(task));
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(worker.isWorkerThread());
}

Task<int> twice(Task<int> inner) { co_return 2 * co_await inner; }

TEST(AsyncTest, AwaitingAFinishedTaskDoesNotSuspend) {
  auto task = twice(completedTask(21));
  // Done straight after the call: the coroutine starts at once and passes the co_await without
  // waiting, giving 2 * 21.
  ASSERT_TRUE(task.isDone());
  EXPECT_EQ(task.result(), 42);
}

}  // namespace
}  // namespace vimo::async
