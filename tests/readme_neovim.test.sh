# The Neovim set-up of docs/development.md as written: its init.lua (the same as the manual page's) is
# Neovim's only configuration, `tarnvell` is found on the PATH, and opening a faulty .def file
# shows the checker's diagnostic, then a second .def file gets one too, with no error message
# on the way. Skipped (status 77) when Neovim is not installed.
# Usage: bash readme_neovim.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
source_dir=$2

if ! command -v nvim >/dev/null 2>&1; then
  echo "SKIP: nvim is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-neovim-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/config/nvim" "$work/data" "$work/state" "$work/cache" "$work/bin"
ln -s "$binary" "$work/bin/tarnvell"

# The lua block after the line of docs/development.md that begins with "Neovim", and the EX
# block after the manual page's, its escapes undone.
sed -n '/^Neovim (/,/^```$/p' "$source_dir/docs/development.md" | sed '1,/^```lua$/d; /^```$/,$d' \
  > "$work/config/nvim/init.lua"
[ -s "$work/config/nvim/init.lua" ] || fail "no Neovim snippet in docs/development.md"
sed -n '/^Neovim (/,/^\.EE$/p' "$source_dir/man/tarnvell.1" | sed '1,/^\.EX$/d; /^\.EE$/,$d' |
  sed 's/\\-/-/g; s/\\e/\\/g' > "$work/man.lua"
diff -u "$work/config/nvim/init.lua" "$work/man.lua" ||
  fail "the manual page's Neovim snippet differs from docs/development.md's"

printf 'vars = depth\n.begin?[?$?]?dpth+1.?.\n' > "$work/one.def"
printf 'tabs = 4\n x\n' > "$work/two.def"
cat > "$work/check.lua" <<'LUA'
-- Waits for each file's diagnostics and writes them, with the messages Neovim showed.
local output = assert(io.open(os.getenv("CHECK_OUTPUT"), "w"))
local function check()
  for _, name in ipairs({ "one.def", "two.def" }) do
    vim.cmd("edit " .. name)
    local buffer = vim.api.nvim_get_current_buf()
    output:write(name, " filetype ", vim.bo[buffer].filetype, "\n")
    vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20)
    -- The line and the source of the first diagnostic: the words are the checker's own.
    local found = vim.diagnostic.get(buffer)
    output:write(string.format("%s diagnostics %s\n", name,
      #found == 0 and "none" or ("on line " .. found[1].lnum .. " from " .. found[1].source)))
  end
  output:write("clients ", #vim.lsp.get_active_clients(), "\n")
  output:write("messages: ", vim.fn.execute("messages"):gsub("^%s+", ""), "\n")
end
local ok, problem = pcall(check)
if not ok then output:write("FAILED: ", tostring(problem), "\n") end
output:close()
vim.cmd("qall!")
LUA

(cd "$work" && PATH=$work/bin:$PATH XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache CHECK_OUTPUT=$work/got.txt \
  timeout 60 nvim --headless -n -i NONE -c "luafile check.lua" </dev/null >"$work/nvim.log" 2>&1)
status=$?

expected="one.def filetype tarnvell
one.def diagnostics on line 1 from tarnvell
two.def filetype tarnvell
two.def diagnostics on line 1 from tarnvell
clients 1
messages: "
if [ $status -ne 0 ] || [ "$(cat "$work/got.txt" 2>/dev/null)" != "$expected" ]; then
  echo "nvim ended with status $status; got:"
  cat "$work/got.txt" "$work/nvim.log" 2>/dev/null
  fail "the Neovim set-up of docs/development.md does not show the diagnostics as expected"
fi
echo "PASS"
