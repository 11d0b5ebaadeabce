#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when they are missing.
#
#   scripts/deps.sh demo   native build, the demo and the native tests
#   scripts/deps.sh test   that plus the 32-bit Windows build and its Wine tests
#   scripts/deps.sh bench  that plus what the 32-bit benchmarks are built with and
#                          the LV2 equalisers the LV2 benchmark measures against
#
# Silent when everything is there. As root it runs apt-get update once and
# installs what is missing; otherwise it prints the command to run and fails.
# QUOREL_SKIP_DEPS=1 skips the check (for machines that are not Debian).
set -euo pipefail

usage() { echo "usage: $0 demo|test|bench" >&2; exit 2; }
[ $# -eq 1 ] || usage

# Native build: compiler, CMake, GoogleTest, Google Benchmark and FFTW (the
# FFT benchmark's yardstick; the native build configures the benchmarks), the
# cairo painter of the headless window layer, audio file I/O for quorel-host,
# the command-line parser of both programs (CLI11, header only, also used by
# the Windows build), the font that the plot's "Arial" resolves to, the
# locale data from which the decimal-comma locale of the locale tests is
# generated (below), and the LV2 headers the plug-in bundle is built with.
demo_packages=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev libfftw3-dev
               libcairo2-dev libsndfile1-dev libcli11-dev fonts-liberation locales lv2-dev)
# Windows build and its tests: the mingw-w64 cross compiler (posix threads)
# and binutils, GoogleTest sources to build for Windows, Wine (32-bit) to run
# the programs, a virtual X display for Wine's windows, clang with its
# sanitizer runtime; lilv for the LV2 test host, Debian's LV2 tools (lv2info,
# lv2apply) and sord_validate, which lv2_validate runs.
test_packages=(googletest g++-mingw-w64-i686-posix binutils-mingw-w64-i686
               xvfb xauth clang libclang-rt-14-dev liblilv-dev lilv-utils sordi)
# Wine is installed with its recommended packages (its X11, font and
# graphics libraries), which the dialog and drawing tests rely on.
wine_packages=(wine wine32:i386)
# The 32-bit benchmarks: Google Benchmark is cross-built from Debian's source
# package, which dpkg-source unpacks with Debian's patches. The LV2 benchmark's
# peers: lsp-plugins' parametric equaliser and x42's fil4.
bench_packages=(dpkg-dev lsp-plugins-lv2 x42-plugins)

case "$1" in
  demo) packages=("${demo_packages[@]}"); wine=() ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}"); wine=("${wine_packages[@]}") ;;
  bench) packages=("${demo_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"); wine=("${wine_packages[@]}") ;;
  *) usage ;;
esac

if [ "${QUOREL_SKIP_DEPS:-}" = 1 ]; then exit 0; fi
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "deps: not a Debian system; install the equivalents of: ${packages[*]} ${wine[*]}" >&2
  echo "deps: then rerun with QUOREL_SKIP_DEPS=1" >&2
  exit 1
fi

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]
}
missing_of() {
  local p
  for p in "$@"; do installed "$p" || printf '%s\n' "$p"; done
}

# The tests that run in a decimal-comma C locale need de_DE.UTF-8; as root
# it is generated (once) from the locales package, otherwise they skip.
comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  if [ "$(id -u)" = 0 ] && installed locales; then
    localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 ||
      echo "deps: could not generate de_DE.UTF-8; the locale tests will skip" >&2
  else
    echo "deps: de_DE.UTF-8 is not installed; the locale tests will skip" \
         "(as root: localedef -i de_DE -c -f UTF-8 de_DE.UTF-8)" >&2
  fi
  return 0
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_wine < <(missing_of "${wine[@]}")
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_wine[@]} -eq 0 ]; then comma_locale; exit 0; fi

need_i386=0
if [ ${#missing_wine[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

apt=(apt-get -o DPkg::Lock::Timeout=600 -q -y)
all_missing=("${missing[@]}" "${missing_wine[@]}")
lines=()
[ $need_i386 = 1 ] && lines+=("sudo dpkg --add-architecture i386")
lines+=("sudo apt-get update")
[ ${#missing[@]} -gt 0 ] &&
  lines+=("sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}")
[ ${#missing_wine[@]} -gt 0 ] &&
  lines+=("sudo DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing_wine[*]}")

if [ "$(id -u)" != 0 ]; then
  echo "deps: missing Debian packages for '$1': ${all_missing[*]}" >&2
  echo "deps: run these as root, then start again:" >&2
  for l in "${lines[@]}"; do echo "  $l" >&2; done
  exit 1
fi

echo "deps: installing for '$1': ${all_missing[*]}"
export DEBIAN_FRONTEND=noninteractive
[ $need_i386 = 1 ] && dpkg --add-architecture i386
# A source that cannot be reached only warns; the install below tells
# whether what is needed could be had.
"${apt[@]}" update >/dev/null || echo "deps: apt-get update reported errors; trying the install anyway" >&2
[ ${#missing[@]} -gt 0 ] && "${apt[@]}" install --no-install-recommends "${missing[@]}" >/dev/null
[ ${#missing_wine[@]} -gt 0 ] && "${apt[@]}" install "${missing_wine[@]}" >/dev/null

mapfile -t still < <(missing_of "${packages[@]}" "${wine[@]}")
if [ ${#still[@]} -gt 0 ]; then
  echo "deps: still missing after install: ${still[*]}" >&2
  exit 1
fi
comma_locale
echo "deps: done"
