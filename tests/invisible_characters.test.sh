# Invisible and reordering characters on a terminal: in an 80x25 tmux window, a UTF-8 locale
# shows U+202E and U+200B as the marks <U+202E> and <U+200B> in the listing, on a page (whose
# drawing stays aligned past the mark) and in the gnu report on standard error, the caret
# under its character; in the C locale the report shows the bytes as code page 437 glyphs,
# and nothing past ASCII reaches the terminal as it is.
# Usage: bash invisible_characters.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$1
session=invisible
source "$(dirname "$0")/tmux_session.sh"

rlo=$(printf '\xe2\x80\xae')
zwsp=$(printf '\xe2\x80\x8b')
link_mark=$(printf '\xe2\x96\xba')
printf 'onelinecomm ="a%sb"\n.k%sw?(x?/y?)?.\n' "$rlo" "$zwsp" >"$work/ok.def"
printf "' one\n?a%sb\n" "$rlo" >"$work/bad.def"
ln -s "$binary" "$work/tarnvell"
start_session

type_line "LANG=C.UTF-8 ./tarnvell ok.def"
wait_until "the listing" eval 'capture | grep -qx "spaces=0"'
capture | grep -qxF "One Line Comment: a<U+202E>b" || fail "the listing's comment line"
tm send-keys -t "$session" x
prompt="Hit any key to see the next Keyword statment..."
page=$(printf 'k<U+200B>w%sx%s\n           y\n' "$link_mark" "$link_mark"; printf '\n%.0s' $(seq 15); printf '%s  1/1' "$prompt")
wait_until "the page" screen_is "$page"
tm send-keys -t "$session" x
wait_until "the end of the view" shell_in_front

# report <locale> <shown line> <caret line>: the gnu report of bad.def on the terminal.
report() {
  type_line "clear; LANG=$1 ./tarnvell -c bad.def; echo done"
  wait_until "the report in $1" eval 'capture | grep -qx done'
  capture | grep -qF "bad.def:2:1: error: illegal character found" || fail "the report's first line in $1"
  capture | grep -A1 -xF "     2 | $2" | tail -1 | grep -qxF "       | $3" || fail "the quoted line in $1"
  if capture | grep -qF "$rlo"; then fail "U+202E reached the terminal in $1"; fi
}
report C.UTF-8 "?a<U+202E>b" "^~"
report C "?a$(printf '\xce\x93\xc3\x87\xc2\xab')b" "^~"
# A fault past the marks: the caret stands after the 'z' that begins a setting line without '='.
printf 'vars = a\n.%s%s?(x?/y?)?. z\n' "$rlo" "$zwsp" >"$work/bad.def"
type_line "clear; LANG=C.UTF-8 ./tarnvell -c bad.def; echo done"
wait_until "the fault past the marks" eval 'capture | grep -qx done'
capture | grep -A1 -xF "     2 | .<U+202E><U+200B>?(x?/y?)?. z" | tail -1 |
  grep -qxF "       | $(printf '%30s' '^')" || fail "the caret past the marks"
echo "PASS"
