# UTF-8 on a terminal: in an 80x25 tmux window whose shell runs with LANG=C.UTF-8, the
# listing shows für as it is written and the pages show größe and 日本 as characters, the
# drawing laid out by columns (what stands under a wide character stays in its column);
# with LANG=C, and with --charset=cp437, the same file shows its bytes as code page 437
# glyphs, as ever; and on a terminal without a usable TERM, where the pages are plain text,
# no control character of the file reaches the terminal either.
# Usage: bash utf8_terminal.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
session=utf8
source "$(dirname "$0")/tmux_session.sh"


link_mark=$'\xe2\x96\xba'
printf 'onelinecomm ="f\xc3\xbcr"\n.gr\xc3\xb6\xc3\x9fe?(\xe6\x97\xa5\xe6\x9c\xac?/x?)?.\n.\xe6\x97\xa5\xe6\x9c\xac?[a?]?(b?/c?)?.\n' >"$work/t.def"
ln -s "$binary" "$work/tarnvell"

prompt="Hit any key to see the next Keyword statment..."
# A page of two rows: rows 3 to 17 empty, the prompt and N/M on row 18.
page() { printf '%s\n%s\n' "$1" "$2"; printf '\n%.0s' $(seq 15); printf '%s  %s' "$prompt" "$3"; }

start_session

# One run in each view: the listing's comment line, then both pages.
run_in() {  # <description> <command line> <comment line> <page 1> <page 2>
  type_line "$2"
  wait_until "the listing, $1" eval 'capture | grep -qx "spaces=0"'
  capture | grep -qxF "$3" || fail "the listing's comment line, $1"
  tm send-keys -t "$session" x
  wait_until "page 1, $1" screen_is "$4"
  tm send-keys -t "$session" x
  wait_until "page 2, $1" screen_is "$5"
  tm send-keys -t "$session" x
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

# A terminal without a usable TERM gets the listing and the pages as plain text, but the file's
# control characters still show as glyphs: ESC as a left arrow, CSI in UTF-8 form and alone
# as the glyphs of its bytes, the link mark as a triangle; in a UTF-8 locale 日 stays itself.
printf 'onelinecomm ="\x1b[31mR"\n.a\x1b[2J\xc2\x9b' >"$work/esc.def"
printf '1m\x9b2m\xe6\x97\xa5?(b?/c?)?.\n' >>"$work/esc.def"
plain_runs=0
plain_run() {  # <description> <command line> <comment line> <page's first row> <second row>
  # Each run ends with a mark of its own: the last run's mark may still be on the screen
  # before the shell has read the `clear`.
  plain_runs=$((plain_runs + 1))
  type_line "clear; $2; echo done-$plain_runs"
  wait_until "the end, $1" eval 'capture | grep -qx "done-$plain_runs"'
  capture | grep -qxF "$3" || fail "the listing's comment line, $1"
  capture | grep -A1 -xF "$4" | tail -1 | grep -qxF "$5" || fail "the page, $1"
}
arrow=$(printf '\xe2\x86\x90')
csi=$(printf '\xe2\x94\xac\xc2\xa2')
cent=$(printf '\xc2\xa2')
plain_run "with TERM unset in a UTF-8 locale" "env -u TERM LANG=C.UTF-8 ./tarnvell esc.def" \
  "One Line Comment: ${arrow}[31mR" \
  "a${arrow}[2J${csi}1m${cent}2m$(printf '\xe6\x97\xa5')${link_mark}b${link_mark}" \
  "               c"
plain_run "with TERM=dumb in the C locale" "TERM=dumb LANG=C ./tarnvell esc.def" \
  "One Line Comment: ${arrow}[31mR" \
  "a${arrow}[2J${csi}1m${cent}2m$(printf '\xc2\xb5\xc3\xb9\xc3\x91')${link_mark}b${link_mark}" \
  "                c"

echo "PASS"
