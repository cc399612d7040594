#!/usr/bin/env bash
# Sets up, builds and runs the example host.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${QOR_BUILD_DIR:-$top/build}
"$build/examples/qor_demo" "$@"
