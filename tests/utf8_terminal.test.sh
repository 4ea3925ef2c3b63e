# UTF-8 on a terminal: in an 80x25 tmux window whose shell runs with LANG=C.UTF-8, the
# listing shows für as it is written and the pages show größe and 日本 as characters, the
# drawing laid out by columns (what stands under a wide character stays in its column);
# with LANG=C, and with --charset=cp437, the same file shows its bytes as code page 437
# glyphs, as ever.
# Usage: bash utf8_terminal.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

timeout_seconds=60
work=$(mktemp -d /tmp/tarnvell-utf8.XXXXXX)
socket=$work/tmux.socket
unset TMUX
# tmux itself reads UTF-8 from the program, whatever locale the program is given.
export LC_ALL=C.UTF-8

tm() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

capture() { tm capture-pane -p -t utf8; }
fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  capture | cat -A
  echo "----------------"
  exit 1
}
wait_until() {
  local description=$1
  shift
  local deadline=$((SECONDS + timeout_seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $description"
    sleep 0.1
  done
}
screen_is() { [ "$(capture)" = "$1" ]; }
row_is() { [ "$(capture | sed -n "$1p")" = "$2" ]; }
shell_in_front() { [ "$(tm display-message -p -t utf8 '#{pane_current_command}')" = sh ]; }
type_line() { tm send-keys -t utf8 -l "$1" && tm send-keys -t utf8 Enter; }

link_mark=$'\xe2\x96\xba'
printf 'onelinecomm ="f\xc3\xbcr"\n.gr\xc3\xb6\xc3\x9fe?(\xe6\x97\xa5\xe6\x9c\xac?/x?)?.\n.\xe6\x97\xa5\xe6\x9c\xac?[a?]?(b?/c?)?.\n' >"$work/t.def"
cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g default-size 80x25
EOF
ln -s "$binary" "$work/tarnvell"

prompt="Hit any key to see the next Keyword statment..."
# A page of two rows: rows 3 to 17 empty, the prompt and N/M on row 18.
page() { printf '%s\n%s\n' "$1" "$2"; printf '\n%.0s' $(seq 15); printf '%s  %s' "$prompt" "$3"; }

tm new-session -d -s utf8 -x 80 -y 25 -c "$work" \
  "env -i PATH=/usr/bin:/bin HOME='$work' TERM=screen PS1='\$ ' sh" ||
  fail "tmux did not start"
wait_until "the shell's prompt" screen_is '$'

# One run in each view: the listing's comment line, then both pages.
run_in() {  # <description> <command line> <comment line> <page 1> <page 2>
  type_line "$2"
  wait_until "the listing, $1" eval 'capture | grep -qx "spaces=0"'
  capture | grep -qxF "$3" || fail "the listing's comment line, $1"
  tm send-keys -t utf8 x
  wait_until "page 1, $1" screen_is "$4"
  tm send-keys -t utf8 x
  wait_until "page 2, $1" screen_is "$5"
  tm send-keys -t utf8 x
  wait_until "the end, $1" shell_in_front
  type_line clear
  wait_until "a clear screen after $1" screen_is '$'
}

# The wide characters take two cells each: x stands under the first of 日本, in column 7,
# and c under b, in column 10.
run_in "in a UTF-8 locale" "LANG=C.UTF-8 ./tarnvell t.def" \
  "One Line Comment: f$(printf '\xc3\xbc')r" \
  "$(page "$(printf 'gr\xc3\xb6\xc3\x9fe')${link_mark}$(printf '\xe6\x97\xa5\xe6\x9c\xac')${link_mark}" \
  "      x" 1/2)" \
  "$(page "$(printf '\xe6\x97\xa5\xe6\x9c\xac')${link_mark}[a]${link_mark}b${link_mark}" \
  "         c" 2/2)"

# The bytes one cell each, as their code page 437 glyphs: 日本 is six cells.
cp437_page1="$(page "gr$(printf '\xe2\x94\x9c\xe2\x95\xa2\xe2\x94\x9c\xc6\x92')e${link_mark}$(printf '\xc2\xb5\xc3\xb9\xc3\x91\xc2\xb5\xc2\xa3\xc2\xbc')${link_mark}" \
  "        x" 1/2)"
cp437_page2="$(page "$(printf '\xc2\xb5\xc3\xb9\xc3\x91\xc2\xb5\xc2\xa3\xc2\xbc')${link_mark}[a]${link_mark}b${link_mark}" \
  "           c" 2/2)"
cp437_comment="One Line Comment: f$(printf '\xe2\x94\x9c\xe2\x95\x9d')r"
run_in "in the C locale" "LANG=C ./tarnvell t.def" "$cp437_comment" "$cp437_page1" "$cp437_page2"
run_in "with --charset=cp437" "LANG=C.UTF-8 ./tarnvell --charset=cp437 t.def" \
  "$cp437_comment" "$cp437_page1" "$cp437_page2"

echo "PASS"
