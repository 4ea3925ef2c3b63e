# The pager in a real terminal: the program runs in an 80x25 tmux window under a plain sh, keys
# are pressed with send-keys and the screen is read back with capture-pane. Checks the listing
# with its prompt, the pages with their glyphs and N/M on row 18, the keys (q, back, a jump, a
# number out of range, a search, the help screen, the arrows over a page larger than the
# window), the cleared screen at the end, the terminal's modes after the last key and after q,
# a number on the listing's line with the file from a pipe, a file typed at the terminal, the
# ending signals and Ctrl-Z on several kinds of screen, repaints after a resize, and a run
# without a controlling terminal, which must not wait for keys.
# Usage: bash terminal.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
session=pager
source "$(dirname "$0")/tmux_session.sh"

file_exists() { [ -e "$work/$1" ]; }

# Presses the keys one after the other, each well outside the window that groups key bytes.
press() {
  local key
  for key in "$@"; do
    tm send-keys -t "$session" "$key"
    sleep 0.2
  done
}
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
keys_help=$(sed -n '/kPagerKeysHelp/,/;$/p' "$2/listing/pager_keys.h" | sed -n 's/^ *"\(.*\)\\n"[;]*$/\1/p')
listing_prompt="3 keyword statements follow: any key shows the first, q quits."
# The listing with its prompt on the last row of the 80x25 window.
listing_screen=$(printf '%s\n\n\n\n%s' "$listing" "$listing_prompt")
prompt="Hit any key to see the next Keyword statment..."
# A page: its first row, fifteen empty rows, the prompt and N/M on row 18.
page() { printf '%s\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n%s  %s' "$1" "$prompt" "$2"; }
page1=$(page "page${link_mark}one${bullet}${theta}" 1/3)
page2=$(page second 2/3)
page3=$(page third 3/3)

start_session LC_ALL=C.UTF-8
type_line "ulimit -c 0"
record before 0

start_pager() {
  type_line "./tarnvell ${1:-t.def}"
  wait_until "the listing" eval 'capture | grep -qx "spaces=0"'
}
shell_prompt_after_clear() { screen_is '$'; }

# The whole run: an arrow key is one key, so four keys in all end it.
start_pager
press x
wait_until "page 1 with its glyphs" screen_is "$page1"
press Down
wait_until "page 2 after Down on a page that fits" screen_is "$page2"
press y
wait_until "page 3" screen_is "$page3"
# A smaller terminal shows the top-left part of the page with the prompt on its last row, the
# full size the whole page again.
tm resize-window -t "$session" -x 40 -y 10
wait_until "page 3 cut to a 40x10 terminal" screen_is "$(printf 'third\n\n\n\n\n\n\n\n\n%s' "${prompt:0:40}")"
tm resize-window -t "$session" -x 80 -y 25
wait_until "page 3 whole again" screen_is "$page3"
press z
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
  tm send-keys -t "$session" x
  wait_until "page 1" screen_is "$page1"
  "$@"
  wait_until "the end by $name" shell_in_front
  record "$name" '$?'
  status_is "$name" "$status" "$name"
  modes_as_before "$name" "$name"
}
ends_by_signal ctrl-c 130 press C-c
ends_by_signal ctrl-backslash 131 press 'C-\'
ends_by_signal sigterm 143 eval 'kill -TERM "$(cat "$work/pid")"'
ends_by_signal sighup 129 eval 'kill -HUP "$(cat "$work/pid")"'

# Ctrl-Z during the listing and on a page: the modes are given back while stopped, and after
# fg the screen is painted again and the keys work as before.
start_pager
press C-z
wait_until "the stop during the listing" shell_in_front
record stopped-listing 0
modes_as_before stopped-listing "Ctrl-Z during the listing"
type_line "fg"
wait_until "the listing painted again after fg" screen_is "$listing_screen"
press x
wait_until "page 1 after the resumption" screen_is "$page1"
press C-z
wait_until "the stop on a page" shell_in_front
record stopped-page 0
modes_as_before stopped-page "Ctrl-Z on a page"
type_line "fg"
wait_until "page 1 painted again after fg" screen_is "$page1"
press Escape
wait_until "page 2 after a lone Esc" screen_is "$page2"
press a
wait_until "page 3" screen_is "$page3"
press c
wait_until "the end after the resumptions" shell_in_front
wait_until "the screen cleared after the last key" shell_prompt_after_clear
record resumed '$?'
status_is resumed 0 "the resumptions"
modes_as_before resumed "Ctrl-Z and fg"

# q quits at once, from a page and from the listing, with the screen cleared and the modes
# given back as after the last page.
start_pager
press x
wait_until "page 1 before q" screen_is "$page1"
press q
wait_until "the end by q" shell_in_front
wait_until "the screen cleared after q" shell_prompt_after_clear
record quit '$?'
status_is quit 0 "q on a page"
modes_as_before quit "q on a page"
start_pager
wait_until "the listing's prompt on the last row" eval '[ "$(capture | sed -n 25p)" = "$listing_prompt" ]'
press q
wait_until "the end by q on the listing" shell_in_front
wait_until "the screen cleared after q on the listing" shell_prompt_after_clear
record quit-listing '$?'
status_is quit-listing 0 "q on the listing"

# The file from a pipe, the keys from the terminal: on the listing's line a number and Enter
# show that statement; a number out of range leaves the listing with a message.
type_line "cat t.def | ./tarnvell -"
wait_until "the listing of standard input" eval 'capture | grep -qx "spaces=0"'
capture | grep -qx "Definition file:        -" || fail "no name line for standard input"
last_row_is() { [ "$(capture | sed -n 25p)" = "$1" ]; }
wait_until "the listing's prompt for -" last_row_is "$listing_prompt"
press 9
wait_until "the number on the listing's line" last_row_is "Go to statement: 9"
press Enter
wait_until "the message on the listing's line" last_row_is "There is no statement 9 (1-3)."
capture | grep -qx "spaces=0" || fail "the listing is gone after the message"
press 2
press Enter
wait_until "page 2 after 2 Enter on the listing" screen_is "$page2"
press q
wait_until "the end by q after standard input" shell_in_front
record stdin-number '$?'
status_is stdin-number 0 "a number on the listing of standard input"
modes_as_before stdin-number "a number on the listing of standard input"

# Typed at the terminal, the file is echoed as it is typed and ends with Ctrl-D; only then
# does the pager take the terminal's keys.
type_line "./tarnvell -"
type_line ".typed?."
wait_until "the typed line echoed" eval 'capture | grep -qx ".typed?."'
press C-d
wait_until "the listing's prompt for typed input" last_row_is "1 keyword statement follows: any key shows it, q quits."
press x
wait_until "the typed statement's page" screen_is "$(page typed 1/1)"
press x
wait_until "the end after the typed statement" shell_in_front
record typed '$?'
status_is typed 0 "a file typed at the terminal"
modes_as_before typed "a file typed at the terminal"

# Back, a jump, a number out of range, a search and its repetition, the help screen; Ctrl-Z
# on the help screen and a resize with a message on the prompt row paint them again.
help_screen=$(printf '%s\n\n\n\n\n\n\n\n\n\n\n\n%s' "$(printf '%s' "$keys_help")" "Any key returns to the page.")
with_prompt() { printf '%s\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n%s' "$1" "$2"; }
start_pager
press x
wait_until "page 1" screen_is "$page1"
press x x b
wait_until "page 2 after b" screen_is "$page2"
press PageUp
wait_until "page 1 after PgUp" screen_is "$page1"
press 3
wait_until "the number on the prompt row" screen_is "$(with_prompt "page${link_mark}one${bullet}${theta}" "Go to statement: 3")"
press Enter
wait_until "page 3 after 3 Enter" screen_is "$page3"
press 9 Enter
wait_until "the message for 9" screen_is "$(with_prompt third "There is no statement 9 (1-3).")"
tm resize-window -t "$session" -x 60 -y 25
tm resize-window -t "$session" -x 80 -y 25
wait_until "the message painted again after a resize" screen_is "$(with_prompt third "There is no statement 9 (1-3).")"
press g
wait_until "page 1 after g" screen_is "$page1"
press / s e c
wait_until "the search text on the prompt row" screen_is "$(with_prompt "page${link_mark}one${bullet}${theta}" "/sec")"
press Enter
wait_until "page 2 found by the search" screen_is "$page2"
press / n o p e Enter
wait_until "the search not found" screen_is "$(with_prompt second "Not found: nope")"
press / i r d Enter
wait_until "page 3 found by the search" screen_is "$page3"
press n
wait_until "page 3 again: no other holds the text" screen_is "$page3"
press h
wait_until "the help screen" screen_is "$help_screen"
press C-z
wait_until "the stop on the help screen" shell_in_front
type_line "fg"
wait_until "the help screen painted again after fg" screen_is "$help_screen"
press q
wait_until "page 3 after the help screen" screen_is "$page3"
press G x
wait_until "the end after the last page" shell_in_front
record keys '$?'
status_is keys 0 "the keys"
modes_as_before keys "the keys"

# A page larger than the window: the arrows move the view, 8 columns or a row a press.
{
  printf '.%s?(' "$(printf 'W%.0s' $(seq 100))"
  for i in $(seq 0 29); do
    if [ "$i" -lt 29 ]; then printf 'a%s?/' "$i"; else printf 'a29?)?.\n'; fi
  done
} >"$work/w.def"
wide_view() {  # the window over the page from column $1 + 1 and row $2 + 1
  local row text
  for row in $(seq $(($2 + 1)) $(($2 + 24))); do
    if [ "$row" -eq 1 ]; then text="$(printf 'W%.0s' $(seq 100))${link_mark}a0${link_mark}"
    elif [ "$row" -le 29 ]; then text="$(printf ' %.0s' $(seq 101))a$((row - 1))${link_mark}"
    else text="$(printf ' %.0s' $(seq 101))a29"; fi
    text=${text:$1:80}  # characters, in the UTF-8 locale: the link mark is one cell
    printf '%s\n' "$(printf '%s' "$text" | sed 's/ *$//')"
  done
  printf '%s  1/1' "$prompt"
}
start_pager w.def
press x
wait_until "the wide page from its top-left corner" screen_is "$(wide_view 0 0)"
press Right Right
wait_until "the view 16 columns on" screen_is "$(wide_view 16 0)"
press Right Right Right Down Down
wait_until "the view at the right edge, 2 rows down" screen_is "$(wide_view 25 2)"
tm resize-window -t "$session" -x 100 -y 25
tm resize-window -t "$session" -x 80 -y 25
wait_until "the moved view painted again after a resize" screen_is "$(wide_view 25 2)"
press Left Up
wait_until "the view moved back" screen_is "$(wide_view 17 1)"
press C-c
wait_until "the end by Ctrl-C on a moved view" shell_in_front
record ctrl-c-moved '$?'
status_is ctrl-c-moved 130 "Ctrl-C on a moved view"
modes_as_before ctrl-c-moved "Ctrl-C on a moved view"

# Without a controlling terminal no key can be read: the pages go by without waiting.
if command -v setsid >/dev/null 2>&1; then
  type_line "setsid -w ./tarnvell t.def"
  wait_until "the pages gone by without a controlling terminal" shell_prompt_after_clear
  record detached '$?'
  status_is detached 0 "a run without a controlling terminal"
fi

echo "PASS"
