#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${QOR_BUILD_DIR:-$top/build}
ctest --test-dir "$build" --output-on-failure -j "${QOR_JOBS:-$(nproc)}" --timeout 300
