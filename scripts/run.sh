#!/usr/bin/env bash
# Installs the dependencies, builds, and lists the backups that libArk finds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/stage/ark-list
