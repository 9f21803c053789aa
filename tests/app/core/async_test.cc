/*
 * Checks how coroutine tasks finish, fail or get dropped when a worker, a gate or a closed owner
 * stands between them and their answer. Gates let a test hold a coroutine at its wait and release
 * it by hand, while worker answers need runUntilComplete. Shared tokens kept in coroutine frames
 * show through a weak pointer whether those frames were destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "app/core/async/run_until_complete.h"
#include "app/core/async/serial_queue.h"
#include "app/core/async/task.h"
#include "app/core/async/worker_executor.h"

namespace vimo::async {
namespace {

// Returns 1 only by way of the catch block, so the result itself proves that the exception crossed
// from the worker to the awaiter.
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

Task<void> appendAfter(TaskCompletionSource<int> gate, std::vector<int>* log) {
  log->push_back(co_await gate.task());
}

TEST(AsyncTest, ATaskNobodyAwaitsStillCompletes) {
  TaskCompletionSource<int> gate;
  std::vector<int> log;
  { (void)appendAfter(gate, &log); }  // the handle is dropped at once
  EXPECT_TRUE(log.empty());
  // Resumes the waiting coroutine before it returns: the log is checked next without running any
  // loop.
  gate.setValue(42);
  EXPECT_EQ(log, std::vector<int>{42});
}

TEST(AsyncTest, WorkerRunsJobsInOrderOffTheUiThread) {
  WorkerExecutor worker;
  // Needs no lock: the test reads it only after every task has completed.
  std::vector<int> order;  // touched only on the worker
  std::vector<Task<bool>> tasks;
  for (int i = 0; i < 20; ++i) {
    tasks.push_back(worker.run([&order, &worker, i] {
      order.push_back(i);
      return worker.isWorkerThread();
    }));
  }
  for (auto& task : tasks) EXPECT_TRUE(runUntilComplete(task));
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(worker.isWorkerThread());
}

Task<int> twice(Task<int> inner) { co_return 2 * co_await inner; }

TEST(AsyncTest, AwaitingAFinishedTaskDoesNotSuspend) {
  // 21 is ready beforehand, so the coroutine runs to its end within this call and is done with 42
  // before any loop runs.
  auto task = twice(completedTask(21));
  ASSERT_TRUE(task.isDone());
  EXPECT_EQ(task.result(), 42);
}

// An object that owns its tasks, as a controller does. `resumed` counts what
// ran after a suspension; each frame holds a token whose expiry shows that
// the frame was destroyed.
class Owner : public OwnsItsTasks {
 public:
  // The token is taken by value so that the frame owns a reference for as long as it exists.
  Task<int> waitFor(TaskCompletionSource<int> gate, std::shared_ptr<int> token) {
    const int value = co_await gate.task();
    ++resumed;
    co_return value + *token;
  }
  // Two of the owner's coroutines, one awaiting the other.
  Task<int> waitThroughAnother(TaskCompletionSource<int> gate, std::shared_ptr<int> token) {
    const int value = co_await waitFor(gate, token);
    ++resumed;
    co_return value;
  }
  Task<void> queueBehind(SerialQueue& queue, TaskCompletionSource<int> gate) {
    co_await queue.enqueue<int>([this, gate] { return waitFor(gate, std::make_shared<int>(0)); });
  }
  void close() { closeTaskScope(); }
  int resumed = 0;
};

TEST(AsyncTest, AClosedOwnersCoroutinesAreDroppedWhereTheyWaitAndTheRestResumes) {
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed before the answer" : "open");
    Owner owner;
    TaskCompletionSource<int> gate;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> frameHolds = token;
    auto direct = owner.waitFor(gate, token);
    // Moving the token gives up the test's own reference; from here only coroutine frames keep it
    // alive.
    auto chained = owner.waitThroughAnother(gate, std::move(token));
    bool silentCallback = false;
    // The callback must run for a dropped task too. result() then throws TaskDropped instead of
    // returning, and either way sets the flag.
    chained.onDone([chained, &silentCallback] {
      try {
        chained.result();
        silentCallback = true;
      } catch (const TaskDropped&) {
        silentCallback = true;
      }
    });
    // Closing has to come before setValue, while both coroutines are still suspended at the gate.
    if (closeFirst) owner.close();
    gate.setValue(41);
    EXPECT_TRUE(silentCallback);
    EXPECT_TRUE(frameHolds.expired());  // every frame is gone either way
    if (closeFirst) {
      EXPECT_EQ(owner.resumed, 0);
      EXPECT_THROW(direct.result(), TaskDropped);
      EXPECT_THROW(chained.result(), TaskDropped);
    } else {
      // Three waits ended: the direct one, the inner one of the chain and the outer one that
      // awaited it. Each result is 41 plus the token's 1; the outer coroutine adds nothing.
      EXPECT_EQ(owner.resumed, 3);
      EXPECT_EQ(direct.result(), 42);
      EXPECT_EQ(chained.result(), 42);
    }
  }
}

TEST(AsyncTest, AQueuedOperationOfAClosedOwnerNeverStarts) {
  Owner owner;
  SerialQueue queue(owner.taskScope());
  TaskCompletionSource<int> first;
  TaskCompletionSource<int> second;
  auto running = owner.queueBehind(queue, first);
  // The first operation still waits at its gate, so this one stays in the queue with its function
  // not yet called.
  auto waiting = owner.queueBehind(queue, second);
  owner.close();
  // Only the first gate is opened; the second task must end as dropped without its gate ever being
  // set.
  first.setValue(1);
  EXPECT_THROW(running.result(), TaskDropped);
  EXPECT_THROW(waiting.result(), TaskDropped);
  EXPECT_EQ(owner.resumed, 0);
  EXPECT_TRUE(queue.isIdle());  // the next owner of the queue is not held up
}

// A free function with no owner, so what drops it here is the worker's end and not a closed scope.
Task<int> readThrough(WorkerExecutor& worker, int* resumed, std::shared_ptr<int> token) {
  const int value = co_await worker.run([] { return 7; });
  ++*resumed;
  co_return value + *token;
}

Task<int> awaitRead(WorkerExecutor& worker, int* resumed, std::weak_ptr<int>* frameHolds) {
  // Both this frame and the one it awaits hold the token, so the weak pointer expires only once
  // both are gone.
  auto token = std::make_shared<int>(0);
  *frameHolds = token;
  const int value = co_await readThrough(worker, resumed, token);
  ++*resumed;
  co_return value;
}

TEST(AsyncTest, AnAnswerThatComesBackAfterItsWorkerWentResumesNobody) {
  int resumed = 0;
  std::weak_ptr<int> frameHolds;
  Task<int> task;
  {
    WorkerExecutor worker;
    task = awaitRead(worker, &resumed, &frameHolds);
  }  // the job ran before the worker joined; its answer is still on its way
  // The loop must run for the late answer to be dealt with; the drop then passes through the inner
  // coroutine to the outer task.
  EXPECT_THROW(runUntilComplete(task), TaskDropped);
  EXPECT_EQ(resumed, 0);
  EXPECT_TRUE(frameHolds.expired());
}

}  // namespace
}  // namespace vimo::async
