#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor: ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/build.sh
exec "${KUV_BUILD_DIR:-build}/src/kuvedit" "$@"
