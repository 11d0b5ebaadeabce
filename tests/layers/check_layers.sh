#!/usr/bin/env bash
# Each folder of the tree includes only itself and the folders of the layers
# below it (docs/architecture.md, "Layers"). Prints every include that breaks
# the rule and fails when there is one.
#
#   check_layers.sh SOURCE_ROOT
set -euo pipefail
root=${1:?source root}

# folder: the folders it may include besides itself.
declare -A allowed=(
  [dsp]=""
  [design]=""
  [res]=""
  [engine]="dsp design"
  [platform]="res"
  [analysis]="dsp design engine platform res"
  [ui]="dsp design engine res platform analysis"
  [module]="dsp design engine res platform analysis ui"
  [lv2]="dsp design engine analysis"
  [tools]="dsp design engine res platform analysis"
)
# The host boundary header is what a host program compiles against; it
# links nothing of the module.
exceptions=("tools:module/zev_effect.h")

bad=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:*:}")
    top=${target%%/*}
    [ "$top" = "$target" ] && continue  # not a path of the tree
    [ "$top" = "$folder" ] && continue
    ok=0
    for a in ${allowed[$folder]}; do [ "$a" = "$top" ] && ok=1; done
    for e in "${exceptions[@]}"; do [ "$e" = "$folder:$target" ] && ok=1; done
    if [ "$ok" = 0 ]; then
      echo "${file#"$root"/}: $folder/ may not include $target (allowed: ${allowed[$folder]:-nothing})"
      bad=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$root/$folder" || true)
done
exit $bad
