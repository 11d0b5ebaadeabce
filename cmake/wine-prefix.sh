#!/bin/sh
# Creates the Wine prefix given as $1 once: a fresh prefix in which "Arial"
# resolves to Liberation Sans, so GDI+ finds the plot's font.
set -e
prefix="$1"
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.quorel-ready-2" ]; then exit 0; fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
# A half-made prefix from an interrupted run may still have a server.
if [ -d "$prefix" ]; then wineserver -k >/dev/null 2>&1 || true; fi
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1 || true
# A crashing program ends with a backtrace on stderr instead of waiting
# for someone to close the crash dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
# "MS Sans Serif" of the dialogs stays Wine's own font of that name.
wineserver -w || true
touch "$prefix/.quorel-ready-2"
