#!/bin/sh
# Runs a 32-bit Windows program under Wine in the build folder's own prefix.
# The prefix is found from QUOREL_WINEPREFIX or next to the program's bin/.
prog="$1"; shift
if [ -z "$QUOREL_WINEPREFIX" ]; then
  bindir=$(cd "$(dirname "$prog")" && pwd)
  QUOREL_WINEPREFIX="$(dirname "$bindir")/wineprefix"
fi
"$(dirname "$0")/wine-prefix.sh" "$QUOREL_WINEPREFIX"
export WINEPREFIX="$QUOREL_WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}" WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$prog" "$@"
