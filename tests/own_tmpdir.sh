#!/bin/sh
# Runs a test with a temporary folder of its own, made afresh in the
# system's one: no two tests running side by side share a temporary path,
# and the paths stay nearly as short as the system's own (the program cuts
# long paths in its messages, and tests compare those texts). A test that
# fails leaves its folder behind, with whatever it kept there to be looked at.
own=$(mktemp -d "${TMPDIR:-/tmp}/kuvt-XXXXXX") || exit 1
# Others may pass through it, as through the system's: tests act as another
# user on files in it.
chmod 755 "$own" || exit 1
TMPDIR=$own
export TMPDIR
"$@"
status=$?
if [ "$status" -eq 0 ]; then
  rm -rf "$own"
else
  echo "temporary folder of the test: $own" >&2
fi
exit "$status"
