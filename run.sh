#!/usr/bin/env bash
# Sets up, builds and runs the example host.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${QOR_BUILD_DIR:-$top/build}
# The benchmarks are not part of the default build; built here so they keep
# compiling (run by hand, see bench/); a build configured with
# -DQOR_BUILD_BENCH=OFF has none.
if grep -q 'qor_benchmarks' "$build/build.ninja" 2>/dev/null; then
  cmake --build "$build" -j "${QOR_JOBS:-$(nproc)}" --target qor_benchmarks
fi
"$build/examples/qor_demo" "$@"
