# The Vim package: ftdetect gives *.def the filetype tarnvell, the syntax file names the
# groups of each kind of item, and the compiler's :make fills the quickfix list from the
# checker's reports, its columns virtual (a tab counts to the next multiple of eight).
# Skipped (status 77) when Vim is not installed.
# Usage: bash editors_vim.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
source_dir=$(cd "$2" && pwd)

if ! command -v vim >/dev/null 2>&1; then
  echo "SKIP: vim is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-vim.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bin/tarnvell"
printf "' a file with two faults, each after a tab\nvars = depth\n.a\t?/b?.\n.'{' depth+1,put(\"{\").\n.c?(d?/?\$?)?depth+1.?.\n.e\t\t?<x?.\n" > "$work/t.def"

cat > "$work/check.vim" <<'VIM'
let s:out = []
function! s:group(line, column)
  return synIDattr(synID(a:line, a:column, 1), "name")
endfunction
call add(s:out, "filetype " . &filetype)
for [s:line, s:column] in [[1, 3], [2, 1], [2, 8], [3, 1], [3, 2], [3, 4], [4, 3], [4, 5], [4, 14],
      \ [4, 19], [5, 3], [5, 6], [5, 8], [5, 12], [5, 18]]
  call add(s:out, printf("%d:%d %s", s:line, s:column, s:group(s:line, s:column)))
endfor
compiler tarnvell
silent make
for s:entry in getqflist()
  call add(s:out, printf("qf %s:%d:%d vcol %d type %s: %s", fnamemodify(bufname(s:entry.bufnr), ":t"),
        \ s:entry.lnum, s:entry.col, s:entry.vcol, s:entry.type, s:entry.text))
endfor
silent cfirst
call add(s:out, printf("first report at line %d, byte %d", line("."), col(".")))
call writefile(s:out, $VIM_OUTPUT)
qall!
VIM

(cd "$work" && PATH="$work/bin:$PATH" VIM_OUTPUT="$work/got.txt" timeout 60 vim -es -N -u NONE -i NONE \
  --cmd "set runtimepath^=$source_dir/editors/vim" -c "filetype on" -c "syntax on" \
  -c "edit t.def" -c "source $work/check.vim" </dev/null >"$work/vim.log" 2>&1)

cat > "$work/expected.txt" <<'EXPECTED'
filetype tarnvell
1:3 tarnvellComment
2:1 tarnvellVars
2:8 tarnvellDeclared
3:1 tarnvellStatementMark
3:2 tarnvellStatement
3:4 tarnvellCommand
4:3 tarnvellKey
4:5 tarnvellEventMark
4:14 tarnvellFunction
4:19 tarnvellString
5:3 tarnvellCommand
5:6 tarnvellCommand
5:8 tarnvellWildcard
5:12 tarnvellEventMark
5:18 tarnvellOperator
qf t.def:3:9 vcol 1 type e: slash ('?/') not allowed outside of a choice part
qf t.def:6:17 vcol 1 type e: function not implemented
first report at line 3, byte 4
EXPECTED

if ! diff -u "$work/expected.txt" "$work/got.txt"; then
  echo "FAIL: Vim's account differs from the expected one"
  cat "$work/vim.log"
  exit 1
fi
echo "PASS"
