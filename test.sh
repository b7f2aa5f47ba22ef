#!/usr/bin/env bash
# Sets everything up on a fresh Debian bookworm, builds and passes the tests.
#   ./test.sh          Release build in build/
#   ./test.sh --asan   the same tests built with AddressSanitizer and UBSan, in build-asan/
#   ./test.sh --tsan   the same tests built with ThreadSanitizer, in build-tsan/
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)

sanitize=""
case "${1:-}" in
  "") ;;
  --asan) sanitize=address ;;
  --tsan) sanitize=thread ;;
  *) echo "usage: $0 [--asan|--tsan]" >&2; exit 64 ;;
esac

./scripts/install-deps.sh
jobs=$(nproc)
build=build
type=Release
if [ -n "$sanitize" ]; then
  build=build-${1#--}
  type=RelWithDebInfo
  # Leak detection stays on and any finding stops the test that made it. The full unwinder
  # (fontconfig and pango have no frame pointers) lets lsan.supp name library functions.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0:malloc_context_size=100"
  export LSAN_OPTIONS="suppressions=$here/scripts/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Qt's and glib's own locks are not instrumented; only our code is judged. QProcess
  # starts its child with a raw vfork-like clone that shares the parent's memory until
  # the exec, and TSan, which does not know such a child, at times takes the parent
  # for a forked child and kills it at its next new thread. Only one test of ours forks
  # without an exec, and its child starts no thread, so that check is off.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$here/scripts/sanitizers/tsan.supp"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQV_BUILD_TESTS=ON -DQV_SANITIZE="$sanitize"
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 900 --no-tests=error
