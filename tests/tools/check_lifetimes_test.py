#!/usr/bin/python3
"""The lifetime checker finds each kind of fault it is there for, and passes
the forms the rules allow.

check_lifetimes_test.py <scripts/check-lifetimes.py>
"""
import runpy
import sys

# The checker is a script, not a module on the path: its functions, by name.
check_file = runpy.run_path(sys.argv[1])["check_file"]

CASES = [
    ("a member coroutine that suspends unpinned", True, """
async::Task<void> Board::load() {
  co_await _repository->all();
  _loaded = true;
}
"""),
    ("a member coroutine that pins itself", False, """
async::Task<void> Board::load() {
  auto self = shared_from_this();
  co_await _repository->all();
}
"""),
    ("a member coroutine with a lifetime note", False, """
// Loads everything.
// lifetime: held by every caller while it awaits.
async::Task<void> Store::load() {
  co_await _file->read();
}
"""),
    ("a member function returning another's task", False, """
async::Task<void> Store::load() {
  return _file->read();
}
"""),
    ("a coroutine lambda with captures", True, """
void f() {
  auto job = [board]() -> async::Task<void> { co_await board->load(); };
}
"""),
    ("a coroutine lambda taking a parameter", False, """
void f() {
  auto job = [](std::shared_ptr<Board> board) -> async::Task<void> { co_await board->load(); };
}
"""),
    ("a timer capturing this, not held", True, """
void Reminder::start() {
  _timers.oneShot(seconds(1), [this] { fire(); });
}
"""),
    ("an idle callback capturing this, not held", True, """
void Page::later() {
  Glib::signal_idle().connect_once([this] { redraw(); });
}
"""),
    ("a timer capturing this, held by a member", False, """
void Reminder::start() {
  _timer = _timers.oneShot(seconds(1), [this] { fire(); });
}
"""),
]

failures = 0
for what, faulty, source in CASES:
    found = check_file("case.cc", source)
    if bool(found) != faulty:
        failures += 1
        print("FAIL: %s: %s" % (what, found or "nothing found"))
print("%d of %d cases as expected" % (len(CASES) - failures, len(CASES)))
sys.exit(1 if failures else 0)
