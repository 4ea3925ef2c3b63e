#!/usr/bin/env bash
# Builds the fuzz seed corpus in a folder: every shipped example and test fixture, plus a few
# small definitions that show each kind of item. Usage: make_seeds.sh SOURCE-DIR CORPUS-DIR
set -euo pipefail
source_dir=$1
corpus=$2
mkdir -p "$corpus"

count=0
for folder in "$source_dir/examples" "$source_dir/tests/fixtures" "$source_dir/tests/data"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    # Only files small enough to mutate usefully.
    [ "$(stat -c %s "$file")" -le 65536 ] || continue
    cp "$file" "$corpus/seed-$count"
    count=$((count + 1))
  done < <(find "$folder" -type f -print0 | sort -z)
done

seed() { printf '%b' "$1" >"$corpus/inline-$count"; count=$((count + 1)); }
seed "' sample\ntabs = 4\nvars = depth\nendstatement =\";\"\n.begin?[?\$?]?depth+1.?.\n.'{' depth+1,put(\"{\").\n"
seed "stringchar =\"'\",\"\\\\\"\"\nonelinecomm =\"//\"\nstartblockcomm =\"/*\"\nendblockcomm =\"*/\"\n"
seed "startblock =\"{\",\"begin\"\nendblock =\"}\",\"end\"\nduplicate =\"\\\\\\\\\"\nspaces=-2\n"
seed "vars = a, b, c\na = 5\n.if?(?\$?/(?\$)?)then?[else?]?.\n"
seed ".a?(b?/c?/d?)?.\n.x...y?*z??w\\\\t\\\\n?.\n"
seed "vars = n\n.'x' if(n>=3 & n!=7 | n<0)< put(n), outgoback(2) >, n=0.\n"
seed "vars = n\n.k?ev copyuntil(';') copyto('\\\\n') outdeltabs() outdelspaces() outdelseparates().?.\n"
seed "' crlf\r\ntabs = 1\r\n.a?[b?(c?/d?)?]e?.\r\n"
seed ".?[?[?[?(a?/b?)?]?]?]?.\n"
seed ".'a' put(\"a.b\\\\\"c\").\n.'b'\n  if(tabs=1)<\n    tabs+1,\n  >\n.\n"
echo "$count seeds in $corpus"
