#!/usr/bin/python3
"""The lifetime checker finds each kind of fault it is there for, on the
compiler's view of the code, and passes the forms the rules allow.

check_lifetimes_test.py <scripts/check-lifetimes.py>
"""
import os
import subprocess
import sys
import tempfile

# Just enough of the program's types for clang to see what the tree has.
PRELUDE = """
#include <coroutine>
#include <functional>
#include <memory>
namespace vimo::async {
template <class T = void> struct Task {
  struct promise_type {
    Task get_return_object() { return {}; }
    std::suspend_never initial_suspend() { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  bool await_ready() { return false; }
  void await_suspend(std::coroutine_handle<>) {}
  void await_resume() {}
};
struct TaskScope {};
struct OwnsItsTasks { const TaskScope& taskScope() const; };
}
namespace Glib {
struct SignalTimeout { int connect(std::function<bool()>, int); };
SignalTimeout signal_timeout();
struct SignalIdle { void connect_once(std::function<void()>); };
SignalIdle signal_idle();
}
namespace vimo {
struct Timer {};
struct TimerFactory { std::unique_ptr<Timer> oneShot(int, std::function<void()>); };
struct Repository { async::Task<void> all(); };
}
using namespace vimo;
"""

# (what, faulty, source): the review's seven hazards and the allowed forms.
CASES = [
    ("a member coroutine that suspends with no scope", True, """
struct Board { Repository* repository; bool loaded;
  async::Task<void> load() { co_await repository->all(); loaded = true; } };
"""),
    ("a member coroutine spelled vimo::async::Task", True, """
struct Board { Repository* repository; bool loaded;
  vimo::async::Task<void> load(); };
vimo::async::Task<void> Board::load() { co_await repository->all(); loaded = true; }
"""),
    ("a free coroutine using a reference parameter", True, """
async::Task<void> load(Repository& repository) { co_await repository.all(); co_await repository.all(); }
"""),
    ("a coroutine lambda capturing this", True, """
struct Board : async::OwnsItsTasks { Repository* repository;
  void f() { auto job = [this]() -> async::Task<void> { co_await repository->all(); }; job(); } };
"""),
    ("a coroutine lambda capturing a value", True, """
void f(std::shared_ptr<Repository> repository) {
  auto job = [repository]() -> async::Task<void> { co_await repository->all(); }; job(); }
"""),
    ("a timeout callback capturing this, not held", True, """
struct Page { int x; void later() { Glib::signal_timeout().connect([this] { x = 1; return false; }, 5); } };
"""),
    ("a timer capturing this, not held", True, """
struct Reminder { TimerFactory timers; int x; void start() { timers.oneShot(1, [this] { x = 1; }); } };
"""),
    ("a member coroutine of an object that owns its tasks", False, """
struct Board : async::OwnsItsTasks { Repository* repository; bool loaded;
  async::Task<void> load() { co_await repository->all(); loaded = true; } };
"""),
    ("a member coroutine with a note above its class", False, """
// lifetime: lives as long as the program.
struct Store { Repository* repository; async::Task<void> load() { co_await repository->all(); } };
"""),
    ("a member coroutine with a note above it", False, """
struct Store { Repository* repository; async::Task<void> load(); };
// lifetime: touches nothing of the store after its suspension.
async::Task<void> Store::load() { co_await repository->all(); }
"""),
    ("a member function returning another's task", False, """
struct Store { Repository* repository; async::Task<void> load() { return repository->all(); } };
"""),
    ("a free coroutine taking what it needs by value", False, """
async::Task<void> load(std::shared_ptr<Repository> repository) { co_await repository->all(); }
"""),
    ("a coroutine lambda taking a parameter", False, """
void f() { auto job = [](Repository* r) -> async::Task<void> { co_await r->all(); }; (void)job; }
"""),
    ("a timer and an idle callback held by the object", False, """
struct Reminder { TimerFactory timers; std::unique_ptr<Timer> timer; int x, connection;
  void start() { timer = timers.oneShot(1, [this] { x = 1; });
                 connection = Glib::signal_timeout().connect([this] { return false; }, 5);
                 Glib::signal_idle().connect_once([] {}); } };
"""),
]

checker = sys.argv[1]
failures = 0
with tempfile.TemporaryDirectory() as folder:
    for what, faulty, source in CASES:
        path = os.path.join(folder, "case.cc")
        with open(path, "w", encoding="utf-8") as f:
            f.write(PRELUDE + source)
        run = subprocess.run([sys.executable, checker, folder, path, "--", "-std=c++20"],
                             capture_output=True, text=True)
        found = run.returncode != 0
        clean_failure = "could not read" in run.stdout
        if found != faulty or clean_failure:
            failures += 1
            print("FAIL: %s: %s" % (what, run.stdout.strip() or "nothing found"))
print("%d of %d cases as expected" % (len(CASES) - failures, len(CASES)))
sys.exit(1 if failures else 0)
