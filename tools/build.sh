#!/usr/bin/env bash
# Configures once and builds incrementally into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KUV_BUILD_DIR:-build}
# A compiler cache, where the machine has one, lets several checkouts share objects.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
# A header added since the last build is not seen by moc until its autogen
# step runs again: when the list of sources changed, make it run.
sources=$(find src tests bench -name '*.h' -o -name '*.cpp' | sort | md5sum | cut -d' ' -f1)
if [ "$(cat "$BUILD_DIR/.kuv_sources" 2>/dev/null)" != "$sources" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
  find "$BUILD_DIR" -path '*_autogen/timestamp' -delete
  echo "$sources" > "$BUILD_DIR/.kuv_sources"
fi
cmake --build "$BUILD_DIR" --parallel "${KUV_JOBS:-$(nproc)}"
