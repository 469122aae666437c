#!/usr/bin/env bash
# The full check: installs what is needed, builds everything, runs every test,
# then the unit and tool tests under AddressSanitizer and ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
scripts/test.sh build
scripts/sanitize.sh address thread
