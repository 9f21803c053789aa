#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite twice: once as
# built for users and once under AddressSanitizer + UndefinedBehaviorSanitizer,
# each in its own private X server and D-Bus; then the code that crosses
# threads once more under ThreadSanitizer. Ends with "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# dunst: a notification daemon installed on the machine, as on most desktops;
# the tests' private buses must not start it (tests/support/dbus/test-bus.conf).
# KWin and GNOME Shell: the real KDE and GNOME compositors the idle tests run
# headless (only the tests need them, so start.sh does not install them).
# Syncthing: two real daemons on loopback carry the sync test's folder.
# grim: reads the Wayland compositor's picture of its output back.
# clang-tools: clang-query, which the lifetime check asks about the code.
bash scripts/install-deps.sh dunst kwin-wayland gnome-shell poppler-utils python3-html5lib python3-icalendar syncthing grim clang-tools-14 xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils || exit 1

# Most of a run is compilation. ccache (found by CMake) reuses what an earlier
# run compiled, also from another clone of the tree: paths are taken relative
# to it, and the build folder's place is left out of the key. Precompiled
# headers are left out then: CMake names them by absolute path in a way ccache
# cannot make relative, so with them nothing compiled in one clone was reused
# in the next (figures in docs/measuring.md).
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
headers=()
command -v ccache >/dev/null && headers=(-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
# The suite compiles what users get from start.sh and package.sh, file by
# file: batches of files compiled as one halved a cold build, but users never
# ran the code they made, and one edited file rebuilt its whole batch.

passed=0
failed=0

# The tree stays as .clang-format has it: a file that differs fails the run
# (fix with: git ls-files '*.cc' '*.h' | xargs clang-format -i).
echo "== format"
if git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror 2>"$root/format.log"; then
  passed=$((passed + 1))
else
  grep -m 20 'error:' "$root/format.log"
  echo "== format: the files above differ from .clang-format"
  failed=$((failed + 1))
fi
build_suite() {  # build_suite <name> <build-dir> [cmake options...]; NICENESS lowers its priority
  local name=$1 dir=$2; shift 2
  echo "== $name: build"
  local started=$SECONDS
  if ! nice -n "${NICENESS:-0}" bash scripts/build.sh "$dir" "$@" >"$dir.build.log" 2>&1; then
    tail -50 "$dir.build.log"
    echo "== $name: build FAILED"
    return 1
  fi
  echo "== $name: built in $((SECONDS - started)) s"
}
test_suite() {  # test_suite <name> <build-dir>: prints its log when done, counts in <build-dir>.counts
  local name=$1 dir=$2 log="$2.ctest.log" started=$SECONDS
  echo "== $name: running tests"
  bash scripts/with-test-desktop.sh ctest --test-dir "$dir" -j2 --output-on-failure \
    --no-tests=error >"$log" 2>&1
  cat "$log"
  local summary total bad
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$summary" ]; then
    echo "== $name: no test summary"
    echo "0 1" >"$dir.counts"
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  echo "== $name: tests done in $((SECONDS - started)) s"
  echo "$((total - bad)) $bad" >"$dir.counts"
}
add_counts() {  # add_counts <build-dir> <pid of its test_suite, or nothing when it did not build>
  if [ -z "$2" ]; then
    failed=$((failed + 1))
    return
  fi
  wait "$2"
  local p=0 f=1
  read -r p f <"$1.counts" || true
  passed=$((passed + p))
  failed=$((failed + f))
}

# Each build after the first compiles beside the tests of the one before, at
# the lowest priority: those tests mostly wait on real time (a reminder a
# minute away, a desktop starting), and what they do compute goes first, so
# their timing is what it would be alone (figures in docs/measuring.md).
# One private desktop at a time: a suite's tests start when the last ones end.
rm -f build.counts build-asan.counts build-tsan.counts
release_tests=""
if build_suite "release" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TESTS=ON -DVIMO_BENCHMARKS=OFF "${headers[@]}"; then
  test_suite "release" build &
  release_tests=$!
fi
# Every allocation's stack is unwound in full (GLib has no frame pointers, and
# the leak suppressions must see past g_malloc), but to 12 frames rather than
# 30: that is deep enough for each suppression and for a report to name the
# caller, and the sanitizer run takes a quarter less time (docs/measuring.md).
NICENESS=19 build_suite "asan+ubsan" build-asan -DCMAKE_BUILD_TYPE=Debug -DVIMO_SANITIZE=ON -DVIMO_TESTS=ON -DVIMO_BENCHMARKS=OFF "${headers[@]}"
asan_built=$?
add_counts build "$release_tests"
asan_tests=""
if [ "$asan_built" -eq 0 ]; then
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0:malloc_context_size=12
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    test_suite "asan+ubsan" build-asan
  ) &
  asan_tests=$!
fi
VIMO_SOURCE=$root/tests/thread_sanitizer NICENESS=19 build_suite "tsan" build-tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
tsan_built=$?
add_counts build-asan "$asan_tests"
tsan_tests=""
if [ "$tsan_built" -eq 0 ]; then
  (
    export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
    test_suite "tsan" build-tsan
  ) &
  tsan_tests=$!
fi
add_counts build-tsan "$tsan_tests"

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
