# The language server with a real editor as its client: headless Neovim runs
# tests/lsp_neovim.lua against `tarnvell --lsp` and its account is compared with the expected
# one. Skipped (status 77) when Neovim is not installed; a run that hangs is stopped.
# Usage: bash lsp_neovim.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
source_dir=$2

if ! command -v nvim >/dev/null 2>&1; then
  echo "SKIP: nvim is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-neovim.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/state" "$work/cache"
printf "' a statement whose event names a variable that was never declared\nvars = depth\n.begin?[?\$?]?dpth+1.?.\n.'a' put(depth).\n" > "$work/faulty.def"

XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
  XDG_CACHE_HOME=$work/cache TARNVELL_BINARY=$binary LSP_FILE=$work/faulty.def \
  LSP_OUTPUT=$work/got.txt timeout 60 nvim --headless --clean -n -i NONE \
  -c "luafile $source_dir/tests/lsp_neovim.lua" </dev/null >"$work/nvim.log" 2>&1
status=$?

if [ ! -f "$work/got.txt" ] || [ $status -ne 0 ]; then
  echo "FAIL: nvim ended with status $status"
  cat "$work/got.txt" "$work/nvim.log" 2>/dev/null
  exit 1
fi
if ! diff -u "$source_dir/tests/lsp_neovim.expected" "$work/got.txt"; then
  echo "FAIL: Neovim's account differs from the expected one"
  exit 1
fi
echo "PASS"
