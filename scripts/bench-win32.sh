#!/usr/bin/env bash
# Builds the benchmarks of bench/ for 32-bit Windows and runs them under Wine,
# inside a virtual X display (the redesign benchmarks open the real dialog).
#
#   scripts/bench-win32.sh [bench_name [benchmark flags...]]
#       no name: builds all and runs each once; a name: runs that one with the flags
#
# Debian has no Google Benchmark for mingw. The first run fetches Debian's
# source package of it (apt-get source, whose files apt checks against the
# archive's signed index), unpacks it with Debian's patches and cross-builds
# it into build/win32-deps/benchmark; the win32 preset then finds it there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh bench

deps=$PWD/build/win32-deps
prefix=$deps/benchmark
if [ ! -f "$prefix/lib/cmake/benchmark/benchmarkConfig.cmake" ]; then
  src=$deps/src
  rm -rf "$src" && mkdir -p "$src/lists/partial" "$src/sources.d"
  # A source list of its own, so the system's apt configuration is left alone.
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  cat >"$src/sources.d/debian-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt_src=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$src/sources.d"
           -o Dir::State::Lists="$src/lists")
  echo "bench-win32: fetching Debian's source package of Google Benchmark"
  "${apt_src[@]}" update >/dev/null
  (cd "$src" && "${apt_src[@]}" source --download-only benchmark >/dev/null 2>&1)
  dsc=$(ls "$src"/benchmark_*.dsc | head -n 1)
  (cd "$src" && dpkg-source -x "$dsc" benchmark >/dev/null 2>&1)
  # Debian's patches take the version from the package instead of Git.
  version=$(basename "$dsc" .dsc); version=${version#benchmark_}; version=${version%-*}
  echo "bench-win32: cross-building it"
  cmake -S "$src/benchmark" -B "$src/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DGIT_VERSION="$version" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF >/dev/null
  cmake --build "$src/build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null
  cmake --install "$src/build" >/dev/null
fi

benches=(bench_fft bench_filter bench_response bench_redesign bench_memory bench_denormal bench_process_order)
[ $# -gt 0 ] && benches=("$1") && shift
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target "${benches[@]}" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
for b in "${benches[@]}"; do
  echo "=== $b (32-bit, under Wine)"
  xvfb-run -a -s "-screen 0 1280x1024x24" cmake/wine-run.sh "build/win32/bin/$b.exe" "$@"
done
