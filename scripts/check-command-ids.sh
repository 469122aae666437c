#!/usr/bin/env bash
# Fails when SRC names a command request by its bare number or keeps a private copy of an id:
# every folder uses the names of SRC/BASE/MenuCommandId.h. A bare number is any value the
# header defines, or any 60xx/61xx number, outside the header; comments count too, so that a
# search for a request's name finds every sender and every answer.
# Usage: scripts/check-command-ids.sh [SOURCE_DIR]   (default: this checkout)
set -euo pipefail
ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
HEADER=SRC/BASE/MenuCommandId.h
cd "$ROOT"
[ -f "$HEADER" ] || { echo "check-command-ids: $HEADER is missing"; exit 1; }
values=$(sed -n 's/^constexpr int [A-Za-z0-9_]* = \([0-9]*\);.*/\1/p' "$HEADER" | sort -u | paste -sd'|')
[ -n "$values" ] || { echo "check-command-ids: no ids found in $HEADER"; exit 1; }
status=0
if hits=$(grep -rnE --include='*.cpp' --include='*.h' "(^|[^A-Za-z0-9_.])($values|60[0-9]{2}|61[0-9]{2})([^A-Za-z0-9_]|$)" SRC \
    | grep -v "^$HEADER:"); then
  echo "check-command-ids: bare command numbers (use the names of $HEADER):"
  echo "$hits"
  status=1
fi
if hits=$(grep -rnE --include='*.cpp' --include='*.h' 'kRequest|constexpr int [A-Za-z0-9_]+ = MenuCommandId::' SRC \
    | grep -v "^$HEADER:"); then
  echo "check-command-ids: private copies of command ids (use MenuCommandId's names):"
  echo "$hits"
  status=1
fi
[ "$status" = 0 ] && echo "check-command-ids: every request in SRC goes by its name"
exit "$status"
