#!/usr/bin/env bash
# The layer check: a folder of the program may include only itself and the folders below it.
# Fails on every `#include "folder/..."` that points up a layer.
# Usage: .ci/check_layers.sh [ROOT]   (default: the checkout this script belongs to)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# Bottom up. tests/, bench/ and fuzz/ are not layers: they may include anything.
layers=(console reader diag parse action pattern loader listing lsp driver)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

violations=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r header; do
      target=${header%%/*}
      [ -n "${rank[$target]+set}" ] || continue
      [ "${rank[$target]}" -gt "${rank[$folder]}" ] || continue
      echo "layer check: $folder/ must not include $target/ (a layer above it): $file -> $header"
      violations=$((violations + 1))
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

if [ "$violations" -gt 0 ]; then
  echo "layer check: $violations include(s) point up a layer"
  exit 1
fi
echo "layer check: passed"
