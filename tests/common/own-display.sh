#!/usr/bin/env bash
# Runs one test program. A window test (a --gtest_filter naming a Gui* suite) gets an X server of
# its own, so that no other test's windows take its pointer, key focus or stacking order and a
# slow neighbour cannot hold the display; everything else runs as it is.
# Usage: own-display.sh PROGRAM ARGS...
set -u
needs_display=0
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
    --gtest_filter=Gui*|--gtest_filter=*/Gui*) needs_display=1 ;;
  esac
done
[ "$needs_display" = 1 ] && command -v Xvfb >/dev/null || exec "$@"

dir=$(mktemp -d)
mkfifo "$dir/display"
# The server picks a free display number itself and writes it to the pipe, so servers started at
# the same moment never compete for one number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
cleanup() {
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
number=""
read -r -t 30 number <"$dir/display"
if [ -z "$number" ]; then
  echo "own-display.sh: the X server did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
