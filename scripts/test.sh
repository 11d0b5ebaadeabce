#!/usr/bin/env bash
# Builds and tests every build: native, native-asan, native-tsan and win32
# (under Wine, inside a virtual X display), then runs the fuzz targets for a
# bounded number of runs. Installs missing Debian packages first.
#
#   scripts/test.sh [preset...]     default: native native-asan native-tsan win32 fuzz
#
# Each preset is configured, built and tested even when an earlier one
# failed; the script fails when any build or test fails or a preset runs no
# test. It ends with one line "N passed, N failed" summed over the presets.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash scripts/deps.sh test || exit 1

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native native-asan native-tsan win32 fuzz)
jobs=$(nproc)
logdir=build/logs
mkdir -p "$logdir"

total_passed=0
total_failed=0
status=0
summaries=()

run_preset() {
  local p=$1 log="$logdir/ctest-$1.log" line passed failed ran build=ok
  echo "=== $p: configure"
  if ! cmake --preset "$p"; then
    summaries+=("$p: configure FAILED")
    return 1
  fi
  echo "=== $p: build (-j$jobs)"
  # Keep going past a failing target so the tests of the rest still run.
  if ! cmake --build --preset "$p" -j "$jobs" -- -k; then
    build=FAILED
  fi
  echo "=== $p: test (-j$jobs)"
  local runner=()
  if [ "$p" = win32 ]; then
    # 24-bit screen: Wine's windows and bitmaps then have true colours.
    runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  "${runner[@]}" ctest --preset "$p" -j "$jobs" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
    ran=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((ran - failed))
  else
    ran=0 passed=0 failed=0
  fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  local problems=()
  [ "$build" = ok ] || problems+=("build FAILED")
  [ "$ran" -gt 0 ] || problems+=("no test ran")
  [ "$rc" -eq 0 ] && [ "$failed" -eq 0 ] || problems+=("ctest FAILED")
  local verdict=ok
  if [ ${#problems[@]} -gt 0 ]; then verdict=$(printf '%s, ' "${problems[@]}"); verdict=${verdict%, }; fi
  summaries+=("$p: $ran tests ran, $passed passed, $failed failed: $verdict")
  [ ${#problems[@]} -eq 0 ]
}

# The fuzz targets (fuzz/, clang and libFuzzer) count as one test each.
run_fuzz() {
  local log="$logdir/fuzz.log" rc passed failed
  echo "=== fuzz: ${QUOREL_FUZZ_RUNS:-2000} runs per target"
  bash scripts/fuzz.sh "${QUOREL_FUZZ_RUNS:-2000}" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  passed=$(grep -c '^fuzz .* passed' "$log" || true)
  failed=$(grep -c '^fuzz .* FAILED' "$log" || true)
  [ "$rc" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  summaries+=("fuzz: $passed targets passed, $failed failed")
  [ "$rc" -eq 0 ] && [ "$passed" -gt 0 ]
}

for p in "${presets[@]}"; do
  if [ "$p" = fuzz ]; then
    run_fuzz || status=1
  else
    run_preset "$p" || status=1
  fi
done

echo
echo "=== summary"
for s in "${summaries[@]}"; do echo "  $s"; done
echo "$total_passed passed, $total_failed failed"
exit $status
