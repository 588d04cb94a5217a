#!/usr/bin/env bash
# Builds the tests of the code that runs on threads of its own with ThreadSanitizer into
# build-tsan, and runs them: the hot-key reader (the hot-key and keyboard-hold tests), the saves of
# the clipboard history on the shared pool (the clipboard tests, on a live application) and the
# folder index (the shelf's unit tests). The first report stops the test it happens in and fails
# the run. Reports inside Qt's and libxcb's own code, which are built without ThreadSanitizer, are
# suppressed by scripts/tsan.supp, each with its reason. Arguments are passed on to ctest. (Every
# program of this build also carries cmake/TsanSharedMemoryClone.cpp, without which the sanitizer
# stops seeing the main thread's locks once it has started a program.)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-tsan"

targets=(corvane_integration_KeyboardHoldsTest corvane_integration_HotKeysTest
  corvane_integration_ClipboardTest corvane_shelf_tests)
cmake -S "$root" -B "$build" -G Ninja -DCORVANE_SANITIZE_THREAD=ON -DCORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The tests start programs (QProcess): a child started from a process with threads must not stop at
# once, it execs right away. A longer history lets a report name both of its accesses, which the
# suppressions of Qt's thread pool need (the freeing side has no name there).
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:die_after_fork=0:history_size=7:suppressions=$root/scripts/tsan.supp}"
# GLib's slice allocator hands blocks one thread freed to another under its own locks; plain malloc
# keeps each block's history in the sanitizer's hands.
export G_SLICE=always-malloc

bash "$root/scripts/ctest.sh" "$build" \
  -R '^(integration\.(KeyboardHoldsTest|HotKeysTest|ClipboardTest)|shelf)$' "$@"
