#pragma once

#include <concepts>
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

// Whether the object that owns a scope has closed it. Shared by the scope
// and every suspended coroutine of its owner, so the resumer can ask after
// the owner is gone.
struct ScopeFlag {
  bool open = true;
};

// A coroutine suspended on a task. One of an owner's coroutines carries the
// owner's scope: once the owner has closed it, the coroutine is not resumed
// into the owner but dropped, its frame destroyed where it waits.
struct Waiter {
  std::coroutine_handle<> handle;
  std::shared_ptr<const ScopeFlag> scope;
  // Both set for this library's coroutines only: `drop` destroys the frame
  // and tells its awaiters it was dropped; `abandon` destroys the frame and
  // every frame of this library that awaits it, up the chain.
  void (*drop)(std::coroutine_handle<>) = nullptr;
  void (*abandon)(std::coroutine_handle<>) = nullptr;

  [[nodiscard]] bool dropped() const { return scope && !scope->open; }
  void resumeOrDrop() const {
    if (dropped()) {
      drop(handle);
    } else {
      handle.resume();
    }
  }
  void resumeOrAbandon() const {
    if (abandon != nullptr) {
      abandon(handle);
    } else {
      handle.resume();
    }
  }
};

// The outcome of one task, shared by the task handle, the coroutine that produces
// it and anyone completing it from outside. Everything here runs on the UI thread.
template <class T>
struct TaskState {
  std::variant<std::monostate, Stored<T>, std::exception_ptr> outcome;
  std::vector<Waiter> waiters;
  std::vector<std::function<void()>> callbacks;

  [[nodiscard]] bool done() const { return outcome.index() != 0; }

  // From outside a coroutine: resumes every waiter, then runs the callbacks.
  void complete() {
    auto toResume = std::move(waiters);
    auto toCall = std::move(callbacks);
    for (const auto& waiter : toResume) waiter.resumeOrDrop();
    for (auto& callback : toCall) callback();
  }

  // For work whose source is gone (the database closed before its answer
  // came back): nothing that waits for it resumes; its frames go.
  void abandonWaiters() {
    auto toAbandon = std::move(waiters);
    auto toCall = std::move(callbacks);
    for (const auto& waiter : toAbandon) waiter.resumeOrAbandon();
    for (auto& callback : toCall) callback();
  }

  // From a finishing coroutine: resumes every waiter but the last and runs the
  // callbacks; the last waiter is returned for the coroutine to transfer to,
  // so a chain of awaits unwinds without growing the stack.
  std::coroutine_handle<> handOn() {
    auto toResume = std::move(waiters);
    auto toCall = std::move(callbacks);
    std::coroutine_handle<> last = std::noop_coroutine();
    if (!toResume.empty() && !toResume.back().dropped()) {
      last = toResume.back().handle;
      toResume.pop_back();
    }
    for (const auto& waiter : toResume) waiter.resumeOrDrop();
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

  // Completes as `work` does, with its failure if it fails.
  void completeWith(Task<void> work) const requires std::is_void_v<T>;

  // The work will never complete because what does it is gone: every
  // coroutine of this library waiting for it, and every one waiting for
  // those, is destroyed where it waits; anything else sees `TaskDropped`.
  void abandon() const;

 private:
  std::shared_ptr<detail::TaskState<T>> _state;
};

// What an object's coroutines are dropped with when it closes. An object
// whose member coroutines use it after a suspension owns one
// (`async::OwnsItsTasks`): every member coroutine it starts is bound to the
// scope by its promise, and once the scope is closed (by the object's
// close(), at the latest in its destructor) a coroutine whose awaited work
// completes is destroyed where it waits instead of resumed. The work itself
// (a statement on the database thread, a D-Bus call) still completes; only
// the continuation into the closed object goes. Whoever awaits a dropped
// coroutine from outside the scope sees `TaskDropped`.
class TaskScope {
 public:
  TaskScope() = default;
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope() { close(); }

  void close() { _flag->open = false; }
  [[nodiscard]] bool isOpen() const { return _flag->open; }
  [[nodiscard]] std::shared_ptr<const detail::ScopeFlag> flag() const { return _flag; }

 private:
  std::shared_ptr<detail::ScopeFlag> _flag = std::make_shared<detail::ScopeFlag>();
};

// The owner of a scope: derive from it, and close the scope as the object
// closes. Its member coroutines need no pin and no note.
class OwnsItsTasks {
 public:
  [[nodiscard]] const TaskScope& taskScope() const { return _taskScope; }

 protected:
  OwnsItsTasks() = default;
  ~OwnsItsTasks() = default;
  void closeTaskScope() { _taskScope.close(); }

 private:
  TaskScope _taskScope;
};

// For a part of an object (its queue, a use case it holds by value) whose
// coroutines must end with the object: they share the owner's scope.
class InOwnersScope {
 public:
  explicit InOwnersScope(const TaskScope& ownersScope) : _ownersScope(&ownersScope) {}
  [[nodiscard]] const TaskScope& taskScope() const { return *_ownersScope; }

 private:
  const TaskScope* _ownersScope;
};

// What a dropped coroutine's own awaiters see instead of its outcome.
struct TaskDropped : std::exception {
  [[nodiscard]] const char* what() const noexcept override {
    return "the work's owner closed before it resumed";
  }
};

namespace detail {

// A coroutine's first parameter is its object for a member coroutine (and the
// closure for a lambda): an object with a task scope binds the coroutine.
template <class Self>
concept HasTaskScope = requires(const Self& self) {
  { self.taskScope() } -> std::same_as<const TaskScope&>;
};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::shared_ptr<const ScopeFlag> scope;

  PromiseBase() = default;
  template <class Self, class... Arguments>
  requires HasTaskScope<Self>
  explicit PromiseBase(const Self& self, const Arguments&... /*unused*/)
      : scope(self.taskScope().flag()) {}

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

  // Destroys a suspended coroutine of a closed scope where it waits (its
  // locals go; nothing after the suspension runs) and tells its awaiters.
  template <class Promise>
  static void drop(std::coroutine_handle<> waiting) {
    destroyAsDropped<Promise>(waiting)->complete();
  }
  template <class Promise>
  static void abandon(std::coroutine_handle<> waiting) {
    destroyAsDropped<Promise>(waiting)->abandonWaiters();
  }

 private:
  template <class Promise>
  static std::shared_ptr<TaskState<T>> destroyAsDropped(std::coroutine_handle<> waiting) {
    auto typed = std::coroutine_handle<Promise>::from_address(waiting.address());
    auto outcome = std::move(typed.promise().state);
    typed.destroy();
    outcome->outcome.template emplace<2>(std::make_exception_ptr(TaskDropped{}));
    return outcome;
  }
};

// The waiter a suspension records: one of this library's coroutines brings
// its scope, anything else is always resumed.
template <class Promise>
Waiter waiterFor(std::coroutine_handle<Promise> waiting) {
  if constexpr (requires { waiting.promise().scope; }) {
    return Waiter{waiting, waiting.promise().scope, &Promise::template drop<Promise>,
                  &Promise::template abandon<Promise>};
  } else {
    return Waiter{waiting, nullptr, nullptr, nullptr};
  }
}

template <class T>
struct Promise : PromiseBase<T> {
  using PromiseBase<T>::PromiseBase;
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    this->state->outcome.template emplace<1>(std::forward<U>(value));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  using PromiseBase<void>::PromiseBase;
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

  struct Awaiter {
    std::shared_ptr<detail::TaskState<T>> state;
    bool await_ready() const noexcept { return state->done(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiting) const {
      state->waiters.push_back(detail::waiterFor(waiting));
    }
    T await_resume() const {
      if (state->outcome.index() == 2) std::rethrow_exception(std::get<2>(state->outcome));
      if constexpr (!std::is_void_v<T>) return std::get<1>(state->outcome);
    }
  };
  Awaiter operator co_await() const noexcept { return Awaiter{_state}; }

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

template <class T>
void TaskCompletionSource<T>::abandon() const {
  if (_state->done()) return;
  _state->outcome.template emplace<2>(std::make_exception_ptr(TaskDropped{}));
  _state->abandonWaiters();
}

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

template <class T>
void TaskCompletionSource<T>::completeWith(Task<void> work) const requires std::is_void_v<T> {
  work.onDone([work, self = *this] {
    try {
      work.result();
      self.setValue();
    } catch (...) {
      self.setException(std::current_exception());
    }
  });
}

}  // namespace vimo::async
