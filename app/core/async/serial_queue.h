#pragma once

#include <exception>
#include <functional>

#include "app/core/async/task.h"

namespace vimo::async {

// Runs asynchronous operations one after another, each starting when the
// previous one has finished (whether it succeeded or failed). This is what keeps
// a double click from storing one session twice. The queue belongs to an
// object and shares its scope: an operation still waiting for its turn when
// the object closes never starts.
class SerialQueue : public InOwnersScope {
 public:
  using InOwnersScope::InOwnersScope;

  template <class T>
  Task<T> enqueue(std::function<Task<T>()> operation) {
    auto task = runAfter<T>(_tail, std::move(operation));
    _tail = settled<T>(task);
    return task;
  }

  [[nodiscard]] bool isIdle() const { return _tail.isDone(); }

 private:
  template <class T>
  Task<T> runAfter(Task<void> previous, std::function<Task<T>()> operation) {
    co_await previous;
    co_return co_await operation();
  }

  // Completes when `task` does and never fails: the next operation runs either way.
  template <class T>
  static Task<void> settled(Task<T> task) {
    try {
      co_await task;
    } catch (...) {
      // The failure belongs to the operation's own caller.
    }
  }

  Task<void> _tail = completedTask();
};

}  // namespace vimo::async
