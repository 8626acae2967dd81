#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test (window tests on a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQUILLMARK_BUILD_TESTS=ON "$@"
cd build
xvfb-run -a ctest --output-on-failure -j "$(nproc)"
