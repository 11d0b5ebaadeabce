#!/bin/sh
# The module runs on a processor with SSE2 and nothing more: every
# instruction beyond it (VEX or EVEX encoded, 256- or 512-bit registers,
# mask registers) lies in a copy that is picked at run time only when the
# processor and the system support it (the AVX2 and AVX-512 copies of the
# kernels, dsp/cpu_dispatch.h). Functions are found from the symbols of
# Quorel.dll.debug.
#   check_module_isa.sh OBJDUMP NM CXXFILT Quorel.dll
set -u
objdump="$1"; nm="$2"; cxxfilt="$3"; dll="$4"
debug="$(dirname "$dll")/Quorel.dll.debug"
[ -f "$debug" ] || { echo "$debug missing"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
"$nm" "$debug" | awk '$2 ~ /^[tT]$/ {print $1, $3}' | sort > "$tmp/functions"
[ -s "$tmp/functions" ] || { echo "no function symbols in $debug"; exit 1; }
"$objdump" -d --no-show-raw-insn "$dll" \
  | awk '/^ *[0-9a-f]+:\t/ { split($0, f, "\t"); insn = f[2];
           if (insn ~ /^v/ || insn ~ /%[yz]mm[0-9]|%k[0-7]/) { a = f[1]; sub(/^ */, "", a); sub(/:$/, "", a); print a } }' \
  | sort -u > "$tmp/wide"
count=$(wc -l < "$tmp/wide")
# Merge the two sorted lists: each wide instruction belongs to the last
# function that starts at or before it. Addresses are compared as strings of
# eight hex digits (awk would compare the all-digit ones as numbers).
awk 'NR == FNR { start[NR] = "x" $1; name[NR] = $2; n = NR; next }
     { a = "x" $1; while (i < n && start[i + 1] <= a) i++; if (i > 0) print name[i] }' \
     "$tmp/functions" "$tmp/wide" | sort -u | "$cxxfilt" > "$tmp/owners"
echo "$count instructions beyond SSE2, in:"
sed 's/^/  /' "$tmp/owners"
bad=$(grep -Ev 'Avx2|Avx512|RunQuads|FoldFourByFour' "$tmp/owners")
if [ -n "$bad" ]; then
  echo "instructions beyond SSE2 outside the copies picked at run time:"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
[ "$count" -gt 0 ] || { echo "no AVX2 or AVX-512 copy found in $dll"; exit 1; }
echo "module instructions OK"
