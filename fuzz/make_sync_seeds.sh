#!/usr/bin/env bash
# Builds the seed corpus of the incremental sync target from the file target's: each seed's
# text (up to 1020 bytes) behind the byte that gives its length in fours, then a few edits.
# Usage: make_sync_seeds.sh SOURCE-DIR CORPUS-DIR
set -euo pipefail
source_dir=$1
corpus=$2
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
bash "$source_dir/fuzz/make_seeds.sh" "$source_dir" "$files" >/dev/null
mkdir -p "$corpus"
count=0
for file in "$files"/*; do
  size=$(stat -c %s "$file")
  [ "$size" -le 1020 ] || size=1020
  fours=$(((size + 3) / 4))
  {
    printf "\\$(printf '%03o' "$fours")"
    head -c $((fours * 4)) "$file"
    # Three edits: a blank put in at 5, two bytes taken out at 17 in a new didChange after a
    # settling, and "?." put in at 2.
    printf '\x05\x00\x00\x01 \x11\x00\x32\x00\x02\x00\x00\x02?.'
  } >"$corpus/seed-$count"
  count=$((count + 1))
done
echo "$count seeds in $corpus"
