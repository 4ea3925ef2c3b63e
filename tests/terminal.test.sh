# The pager in a real terminal: the program runs in an 80x25 tmux window under a plain sh, keys
# are pressed with send-keys and the screen is read back with capture-pane. Checks the listing,
# the pages with their glyphs and the prompt on row 18, an arrow key advancing one page, the
# cleared screen at the end, the terminal's modes after the last key, the ending signals and Ctrl-Z, and a
# run without a controlling terminal, which must not wait for keys.
# Usage: bash terminal.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

timeout_seconds=60
work=$(mktemp -d /tmp/tarnvell-terminal.XXXXXX)
socket=$work/tmux.socket
unset TMUX
export LC_ALL=C.UTF-8

tm() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

capture() { tm capture-pane -p -t pager; }

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  capture | cat -A
  echo "----------------"
  exit 1
}

# Polls until the command succeeds; fails with the description after the timeout.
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
shell_in_front() { [ "$(tm display-message -p -t pager '#{pane_current_command}')" = sh ]; }
file_exists() { [ -e "$work/$1" ]; }

type_line() { tm send-keys -t pager -l "$1" && tm send-keys -t pager Enter; }
# Records the exit status given and the terminal's modes under a name, and waits for them.
record() {
  type_line "sh record.sh $1 $2"
  wait_until "the record $1" file_exists "$1"
}
modes_as_before() {
  cmp -s "$work/before" "$work/$1" || {
    diff "$work/before" "$work/$1"
    fail "the terminal's modes differ after $2"
  }
}
status_is() {
  [ "$(cat "$work/$1.status")" = "$2" ] || fail "exit status $(cat "$work/$1.status") after $3, expected $2"
}

link_mark=$'\xe2\x96\xba'   # U+25BA, the glyph of byte 16
bullet=$'\xe2\x80\xa2'      # U+2022, byte 7
theta=$'\xce\x98'           # U+0398, byte 0xE9
left_arrow=$'\xe2\x86\x90'  # U+2190, byte 27 (Esc)

# The Esc in the setting value would clear the screen if it reached the terminal as it is.
printf 'tabs = 4\nendstatement ="\033[2J;"\n.page\020one\007\351?.\n.second?.\n.third?.\n' >"$work/t.def"
cat >"$work/record.sh" <<'EOF'
echo "$2" >"$1.status"
stty -a >"$1.partial" && mv "$1.partial" "$1"
EOF
cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g default-size 80x25
EOF
ln -s "$binary" "$work/tarnvell"

listing=$(printf '%s\n' \
  "Tarnvell   Version 1.00 checker and viewer of definition files" \
  "" \
  "Definition file:        t.def" \
  "" \
  "String constants:" \
  "=================" \
  "" \
  "String Character:" \
  "One Line Comment:" \
  "Start Comment Block:" \
  "End Comment Block:" \
  "End Statement: ${left_arrow}[2J;" \
  "Start Block:" \
  "End Block:" \
  "Duplicate Character:" \
  "" \
  "Variables:" \
  "==========" \
  "" \
  "tabs=4" \
  "spaces=0")
# A page: its first row, fifteen empty rows, the prompt on row 18.
page() { printf '%s\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nHit any key to see the next Keyword statment...' "$1"; }
page1=$(page "page${link_mark}one${bullet}${theta}")
page2=$(page second)
page3=$(page third)

tm new-session -d -s pager -x 80 -y 25 -c "$work" \
  "env -i PATH=/usr/bin:/bin HOME='$work' TERM=screen LC_ALL=C.UTF-8 PS1='\$ ' sh" ||
  fail "tmux did not start"
[ "$(tm display-message -p -t pager '#{pane_width}x#{pane_height}')" = 80x25 ] ||
  fail "the tmux window is not 80x25"
wait_until "the shell's prompt" screen_is '$'
type_line "ulimit -c 0"
record before 0

start_pager() {
  type_line "./tarnvell t.def"
  wait_until "the listing" eval 'capture | grep -qx "spaces=0"'
}
shell_prompt_after_clear() { screen_is '$'; }

# The whole run: an arrow key is one key, so four keys in all end it.
start_pager
tm send-keys -t pager x
wait_until "page 1 with its glyphs" screen_is "$page1"
tm send-keys -t pager Up
wait_until "page 2 after an arrow key" screen_is "$page2"
tm send-keys -t pager y
wait_until "page 3" screen_is "$page3"
# A smaller terminal shows the top-left part of the page, the full size the whole page again.
tm resize-window -t pager -x 40 -y 10
wait_until "page 3 cut to a 40x10 terminal" screen_is third
tm resize-window -t pager -x 80 -y 25
wait_until "page 3 whole again" screen_is "$page3"
tm send-keys -t pager z
wait_until "the end of the pager" shell_in_front
wait_until "the screen cleared after the last key" shell_prompt_after_clear
record finished '$?'
status_is finished 0 "the last key"
modes_as_before finished "the last key"

# Ctrl-C, Ctrl-\\, SIGTERM and SIGHUP on a page end the program by that signal, modes restored.
ends_by_signal() {
  local name=$1 status=$2
  shift 2
  type_line "sh -c 'echo \$\$ >pid; exec ./tarnvell t.def'"
  wait_until "the listing" eval 'capture | grep -qx "spaces=0"'
  tm send-keys -t pager x
  wait_until "page 1" screen_is "$page1"
  "$@"
  wait_until "the end by $name" shell_in_front
  record "$name" '$?'
  status_is "$name" "$status" "$name"
  modes_as_before "$name" "$name"
}
ends_by_signal ctrl-c 130 tm send-keys -t pager C-c
ends_by_signal ctrl-backslash 131 tm send-keys -t pager 'C-\'
ends_by_signal sigterm 143 eval 'kill -TERM "$(cat "$work/pid")"'
ends_by_signal sighup 129 eval 'kill -HUP "$(cat "$work/pid")"'

# Ctrl-Z during the listing and on a page: the modes are given back while stopped, and after
# fg the screen is painted again and the keys work as before.
start_pager
tm send-keys -t pager C-z
wait_until "the stop during the listing" shell_in_front
record stopped-listing 0
modes_as_before stopped-listing "Ctrl-Z during the listing"
type_line "fg"
wait_until "the listing painted again after fg" screen_is "$listing"
tm send-keys -t pager x
wait_until "page 1 after the resumption" screen_is "$page1"
tm send-keys -t pager C-z
wait_until "the stop on a page" shell_in_front
record stopped-page 0
modes_as_before stopped-page "Ctrl-Z on a page"
type_line "fg"
wait_until "page 1 painted again after fg" screen_is "$page1"
tm send-keys -t pager Escape
wait_until "page 2 after a lone Esc" screen_is "$page2"
tm send-keys -t pager a
wait_until "page 3" screen_is "$page3"
tm send-keys -t pager b
wait_until "the end after the resumptions" shell_in_front
wait_until "the screen cleared after the last key" shell_prompt_after_clear
record resumed '$?'
status_is resumed 0 "the resumptions"
modes_as_before resumed "Ctrl-Z and fg"

# Without a controlling terminal no key can be read: the pages go by without waiting.
if command -v setsid >/dev/null 2>&1; then
  type_line "setsid -w ./tarnvell t.def"
  wait_until "the pages gone by without a controlling terminal" shell_prompt_after_clear
  record detached '$?'
  status_is detached 0 "a run without a controlling terminal"
fi

echo "PASS"
