#!/usr/bin/env bash
# Builds the tests of the code that runs on threads of its own with ThreadSanitizer into
# build-tsan, and runs them: the hot-key reader (the hot-key and keyboard-hold tests), the saves of
# the clipboard history on the shared pool (the clipboard tests, on a live application) and the
# folder index (the shelf's unit tests). The first report stops the test it happens in and fails
# the run. Reports inside Qt's and libxcb's own code, which are built without ThreadSanitizer, are
# suppressed by scripts/tsan.supp, each with its reason. Arguments are passed on to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-tsan"

targets=(corvane_integration_KeyboardHoldsTest corvane_integration_HotKeysTest
  corvane_integration_ClipboardTest corvane_shelf_tests)
cmake -S "$root" -B "$build" -G Ninja -DCORVANE_SANITIZE_THREAD=ON -DCORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}"

bash "$root/scripts/ctest.sh" "$build" \
  -R '^(integration\.(KeyboardHoldsTest|HotKeysTest|ClipboardTest)|shelf)$' "$@"
