#!/usr/bin/env bash
# Renders the dialogs on a virtual X display: shoot.sh <build dir> <output dir>
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build-shots}
OUT=${2:-docs/screenshots}
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S tools/screenshots -B "$BUILD" -G Ninja >/dev/null
fi
cmake --build "$BUILD" --target shoot -j3
mkdir -p "$OUT"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data HOME=$home KUV_DATA_DIR=$PWD/data \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$BUILD/shoot" "$OUT"
