#!/usr/bin/env bash
# Builds the native tree and runs the demo: quorel-host loads Quorel.so and
# writes its results to demo-out/. Installs missing Debian packages first.
#
#   scripts/demo.sh [output-folder]     default: demo-out
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash scripts/deps.sh demo || exit 1

out=${1:-demo-out}
jobs=$(nproc)
host=build/native/bin/quorel-host

cmake --preset native || exit 1
# Keep going past a failing target so whatever builds can still run.
build=0
cmake --build --preset native -j "$jobs" -- -k || build=1

if [ -x "$host" ]; then
  echo "=== $host demo $out"
  "$host" demo "$out"
  rc=$?
  [ $build = 0 ] || { echo "demo: the build had errors (see above)" >&2; rc=1; }
  [ $rc = 0 ] && echo "demo: results in $out/"
  exit $rc
fi

echo "demo: $host is not built; running the native tests instead"
ctest --preset native -j "$jobs"
rc=$?
echo "demo: programs built:"
ls -1 build/native/bin 2>/dev/null | sed 's/^/  /'
[ $build = 0 ] || { echo "demo: the build had errors (see above)" >&2; rc=1; }
exit $rc
