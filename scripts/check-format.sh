#!/usr/bin/env bash
# Fails when a C++ file differs from what the repository's .clang-format makes of it; with --fix,
# formats those files in place. The tree is formatted with clang-format 14 (Debian 12's); another
# version may format differently. Only the C++ files below are ever formatted: clang-format reads
# any other file (Markdown, CMake, scripts) as C++ and mangles it, so never hand it the names of
# changed files wholesale (docs/ carries a .clang-format that turns it off there as a backstop).
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mode=(--dry-run --Werror)
if [[ ${1:-} == --fix ]]; then
  mode=(-i)
fi
git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'benchmarks/*.cpp' 'benchmarks/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -r "$format" "${mode[@]}"
