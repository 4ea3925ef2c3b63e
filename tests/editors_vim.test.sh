# The Vim package: ftdetect gives *.def the filetype tarnvell, the syntax file names the
# groups of each kind of item, and the compiler's :make fills the quickfix list from the
# checker's reports, its columns virtual (a tab counts to the next multiple of eight).
# Every character of the shipped examples and of a file whose quoted settings stand before a
# statement has the group that editors_vim_colours.expected gives it; the ftplugin sets each
# definition file's buffer its own options and undoes them, and :help tarnvell finds the
# package's help, whose committed tags are those :helptags makes.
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
# The colours of every line: each run of characters of one group, as [text]group.
printf 'endstatement ="fur"\nstartblock ="x"\n.begin?[?$?]?.\n' > "$work/quoted.def"
cp "$source_dir/examples/sample.def" "$source_dir/examples/clike.def" "$work/"
cat > "$work/colours.vim" <<'VIM'
let s:out = []
for s:name in ['sample.def', 'clike.def', 'quoted.def']
  execute 'edit ' . s:name
  for s:line in range(1, line('$'))
    let s:text = getline(s:line)
    let s:runs = []
    let s:start = 1
    for s:column in range(2, len(s:text) + 1)
      if s:column > len(s:text) || synID(s:line, s:column, 1) != synID(s:line, s:start, 1)
        let s:group = substitute(synIDattr(synID(s:line, s:start, 1), 'name'), '^tarnvell', '', '')
        call add(s:runs, printf('[%s]%s', s:text[s:start - 1 : s:column - 2], s:group))
        let s:start = s:column
      endif
    endfor
    call add(s:out, printf('%s %d: %s', s:name, s:line, join(s:runs)))
  endfor
endfor
call writefile(s:out, $VIM_OUTPUT)
qall!
VIM
(cd "$work" && VIM_OUTPUT="$work/colours.txt" timeout 60 vim -es -N -u NONE -i NONE \
  --cmd "set runtimepath^=$source_dir/editors/vim" -c "filetype on" -c "syntax on" \
  -c "source $work/colours.vim" </dev/null >"$work/vim.log" 2>&1)
if ! diff -u "$source_dir/tests/editors_vim_colours.expected" "$work/colours.txt"; then
  echo "FAIL: Vim colours the examples otherwise than expected"
  cat "$work/vim.log"
  exit 1
fi

# The ftplugin: the options of two buffers, one of them given another filetype, and the help.
cp "$work/t.def" "$work/second.def"
cat > "$work/options.vim" <<'VIM'
let s:out = []
function! s:options(what)
  call add(s:out, printf("%s: filetype=%s comments=%s commentstring=%s formatoptions=%s", a:what,
        \ &filetype, &l:comments, &l:commentstring, &l:formatoptions))
  call add(s:out, printf("  makeprg=%s compiler=%s", &l:makeprg, get(b:, 'current_compiler', '-')))
  call add(s:out, printf("  errorformat=%s", &l:errorformat))
endfunction
edit t.def
call s:options('t.def')
edit second.def
call s:options('second.def')
silent make
call add(s:out, printf("second.def's :make: %d reports, the first on line %d", len(getqflist()),
      \ get(getqflist(), 0, {'lnum': 0}).lnum))
" A filetype with no plugin of its own: every option is the global one again.
set filetype=plain
let s:kept = filter(['comments', 'commentstring', 'formatoptions', 'makeprg', 'errorformat'],
      \ {_, name -> eval('&l:' . name) !=# eval('&g:' . name)})
call add(s:out, printf("second.def as plain: filetype=%s, options not undone: [%s], compiler=%s",
      \ &filetype, join(s:kept, ' '), get(b:, 'current_compiler', '-')))
edit t.def
call s:options('t.def again')
help tarnvell
call add(s:out, printf("help: %s, line %d: %s", fnamemodify(bufname('%'), ':t'), line('.'), getline('.')))
call writefile(s:out, $VIM_OUTPUT)
qall!
VIM
(cd "$work" && PATH="$work/bin:$PATH" VIM_OUTPUT="$work/options.txt" timeout 60 vim -es -N -u NONE -i NONE \
  --cmd "set runtimepath^=$source_dir/editors/vim" -c "filetype plugin on" -c "syntax on" \
  -c "source $work/options.vim" </dev/null >"$work/vim.log" 2>&1)
cat > "$work/expected.txt" <<'EXPECTED'
t.def: filetype=tarnvell comments=:' commentstring=' %s formatoptions=croql
  makeprg=tarnvell --check --max-errors=0 %:S compiler=tarnvell
  errorformat=%f:%l:%v: %trror: %m,%f:%l:%v: %tarning: %m,%f:%l:%v: %tote: %m,%-G%.%#
second.def: filetype=tarnvell comments=:' commentstring=' %s formatoptions=croql
  makeprg=tarnvell --check --max-errors=0 %:S compiler=tarnvell
  errorformat=%f:%l:%v: %trror: %m,%f:%l:%v: %tarning: %m,%f:%l:%v: %tote: %m,%-G%.%#
second.def's :make: 2 reports, the first on line 3
second.def as plain: filetype=plain, options not undone: [], compiler=-
t.def again: filetype=tarnvell comments=:' commentstring=' %s formatoptions=croql
  makeprg=tarnvell --check --max-errors=0 %:S compiler=tarnvell
  errorformat=%f:%l:%v: %trror: %m,%f:%l:%v: %tarning: %m,%f:%l:%v: %tote: %m,%-G%.%#
help: tarnvell.txt, line 3: Contents					*tarnvell*
EXPECTED
if ! diff -u "$work/expected.txt" "$work/options.txt"; then
  echo "FAIL: the ftplugin's options or the help differ from the expected ones"
  cat "$work/vim.log"
  exit 1
fi

# The committed help tags are those that :helptags makes of the help as it stands.
mkdir -p "$work/doc"
cp "$source_dir/editors/vim/doc/tarnvell.txt" "$work/doc/"
timeout 60 vim -es -N -u NONE -i NONE -c "helptags $work/doc" -c "qall!" </dev/null >"$work/vim.log" 2>&1
if ! diff -u "$source_dir/editors/vim/doc/tags" "$work/doc/tags"; then
  echo "FAIL: editors/vim/doc/tags is not what :helptags makes of tarnvell.txt"
  exit 1
fi
echo "PASS"
