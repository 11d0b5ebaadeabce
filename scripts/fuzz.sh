#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz and runs each over its corpus
# for a bounded number of runs. Fails when a target finds a crash or a
# failed check; what it found is kept in build/fuzz/found/<target>/.
#
#   scripts/fuzz.sh [RUNS]     runs per target, default 2000
#
# The corpus in fuzz/corpus/<target>/ is read, never written: new inputs
# go to build/fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# Sources clang cannot compile (GCC vector built-ins, target attributes)
# come from the GCC build: every source of the signal libraries that uses
# them, itself or through the headers it includes.
gcc_only_pattern='__builtin_shuffle|__attribute__\(\(target|target\("'
mapfile -t gcc_headers < <(grep -lE "$gcc_only_pattern" dsp/*.h engine/*.h analysis/*/*.h 2>/dev/null || true)
while :; do  # headers that include such a header, until no new one turns up
  grown=("${gcc_headers[@]}")
  for h in "${gcc_headers[@]}"; do
    while read -r g; do
      [[ " ${grown[*]} " == *" $g "* ]] || grown+=("$g")
    done < <(grep -lF "#include \"$h\"" dsp/*.h engine/*.h analysis/*/*.h 2>/dev/null || true)
  done
  if [ ${#grown[@]} -eq ${#gcc_headers[@]} ]; then break; fi
  gcc_headers=("${grown[@]}")
done
gcc_only=()
for f in dsp/*.cpp engine/*.cpp analysis/*/*.cpp; do
  uses=$(grep -cE "$gcc_only_pattern" "$f" || true)
  for h in "${gcc_headers[@]}"; do
    if grep -qF "#include \"$h\"" "$f"; then uses=1; fi
  done
  if [ "$uses" != 0 ]; then gcc_only+=("$f"); fi
done
cmake --preset native >/dev/null
cmake --build --preset native --target quorel_dsp quorel_response quorel_engine -j "$jobs" >/dev/null
cmake -S fuzz -B build/fuzz -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUOREL_GCC_BUILD="$PWD/build/native" -DQUOREL_GCC_ONLY="$(IFS=';'; echo "${gcc_only[*]}")" >/dev/null
cmake --build build/fuzz --target fuzz_load_state fuzz_field_text -j "$jobs"

# fontconfig's process-long allocations are not the effect's leaks.
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
for target in load_state field_text; do
  work=build/fuzz/corpus/$target found=build/fuzz/found/$target
  mkdir -p "$work" "$found"
  echo "=== fuzz $target: $runs runs"
  if ! build/fuzz/fuzz_$target -runs="$runs" -max_len=2100 -timeout=20 \
       -artifact_prefix="$found/" "$work" "fuzz/corpus/$target" 2>build/fuzz/$target.log; then
    echo "fuzz $target FAILED (log: build/fuzz/$target.log, inputs: $found/)"
    tail -n 30 build/fuzz/$target.log
    status=1
  else
    grep -E "^Done" build/fuzz/$target.log || true
    echo "fuzz $target passed"
  fi
done
exit $status
