#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vimo::async {

namespace detail {

struct Unit {};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

// The outcome of one task, shared by the task handle, the coroutine that produces
// it and anyone completing it from outside. Everything here runs on the UI thread.
template <class T>
struct TaskState {
  std::variant<std::monostate, Stored<T>, std::exception_ptr> outcome;
  std::vector<std::coroutine_handle<>> waiters;
  std::vector<std::function<void()>> callbacks;

  [[nodiscard]] bool done() const { return outcome.index() != 0; }

  // From outside a coroutine: resumes every waiter, then runs the callbacks.
  void complete() {
    auto toResume = std::move(waiters);
    auto toCall = std::move(callbacks);
    for (auto waiter : toResume) waiter.resume();
    for (auto& callback : toCall) callback();
  }

  // From a finishing coroutine: resumes every waiter but the last and runs the
  // callbacks; the last waiter is returned for the coroutine to transfer to,
  // so a chain of awaits unwinds without growing the stack.
  std::coroutine_handle<> handOn() {
    auto toResume = std::move(waiters);
    auto toCall = std::move(callbacks);
    std::coroutine_handle<> last = std::noop_coroutine();
    if (!toResume.empty()) {
      last = toResume.back();
      toResume.pop_back();
    }
    for (auto waiter : toResume) waiter.resume();
    for (auto& callback : toCall) callback();
    return last;
  }
};

}  // namespace detail

template <class T = void>
class Task;

// Completes a task from outside a coroutine: a reply, a timer, a worker result.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

  [[nodiscard]] Task<T> task() const { return Task<T>(_state); }
  [[nodiscard]] bool isCompleted() const { return _state->done(); }

  template <class U = T>
  requires(!std::is_void_v<U>) void setValue(U value) const {
    if (_state->done()) return;
    _state->outcome.template emplace<1>(std::move(value));
    _state->complete();
  }

  void setValue() const requires std::is_void_v<T> {
    if (_state->done()) return;
    _state->outcome.template emplace<1>();
    _state->complete();
  }

  void setException(std::exception_ptr error) const {
    if (_state->done()) return;
    _state->outcome.template emplace<2>(std::move(error));
    _state->complete();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> _state;
};

namespace detail {

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  std::suspend_never initial_suspend() noexcept { return {}; }

  // At its end the coroutine suspends, frees its own frame and hands its
  // outcome on to whoever waits. The shared state outlives the frame, so a
  // task nobody holds still runs to completion.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) noexcept {
      // Held here: a waiter may drop the last task.
      auto outcome = std::move(finished.promise().state);
      finished.destroy();
      return outcome->handOn();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() { state->outcome.template emplace<2>(std::current_exception()); }
};

template <class T>
struct Promise : PromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    this->state->outcome.template emplace<1>(std::forward<U>(value));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { this->state->outcome.emplace<1>(); }
};

}  // namespace detail

// An eager task: the coroutine runs at once until its first suspension. Awaiting
// it yields its value or rethrows its exception; dropping it leaves the work
// running. Single-threaded: await and complete only on the UI thread.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using value_type = T;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

  [[nodiscard]] bool valid() const { return _state != nullptr; }
  [[nodiscard]] bool isDone() const { return _state && _state->done(); }
  [[nodiscard]] bool hasFailed() const { return isDone() && _state->outcome.index() == 2; }

  // Runs `callback` once the task is done (at once when it already is).
  void onDone(std::function<void()> callback) const {
    if (_state->done()) {
      callback();
    } else {
      _state->callbacks.push_back(std::move(callback));
    }
  }

  // The outcome of a finished task: a copy of the value (a reference would
  // dangle once a temporary task is gone), or the exception rethrown.
  T result() const {
    if (_state->outcome.index() == 2) std::rethrow_exception(std::get<2>(_state->outcome));
    if constexpr (!std::is_void_v<T>) return std::get<1>(_state->outcome);
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const noexcept { return state->done(); }
      void await_suspend(std::coroutine_handle<> waiter) const { state->waiters.push_back(waiter); }
      T await_resume() const {
        if (state->outcome.index() == 2) std::rethrow_exception(std::get<2>(state->outcome));
        if constexpr (!std::is_void_v<T>) return std::get<1>(state->outcome);
      }
    };
    return Awaiter{_state};
  }

 private:
  std::shared_ptr<detail::TaskState<T>> _state;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() { return Task<void>(this->state); }
}  // namespace detail

// A task that is already done.
template <class T>
Task<T> completedTask(T value) {
  TaskCompletionSource<T> source;
  source.setValue(std::move(value));
  return source.task();
}

inline Task<void> completedTask() {
  TaskCompletionSource<void> source;
  source.setValue();
  return source.task();
}

}  // namespace vimo::async
