# The manual page renders without a single warning, in groff and through man, has the sections
# a manual page has, and describes every option that --help lists.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -euo pipefail
page=$2/man/tarnvell.1
[ -f "$page" ] || { echo "FAIL: $page is missing"; exit 1; }
if ! command -v groff > /dev/null; then
  echo "SKIP: groff is not installed"
  exit 77
fi
status=0
for device in ps utf8 ascii; do
  warnings=$(groff -ww -z -man -T"$device" "$page" 2>&1) || status=1
  if [ -n "$warnings" ]; then
    echo "FAIL: groff -T$device warns:"
    printf '%s\n' "$warnings"
    status=1
  fi
done
if command -v man > /dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null) || status=1
  if [ -n "$warnings" ]; then
    echo "FAIL: man warns:"
    printf '%s\n' "$warnings"
    status=1
  fi
  # The page names its sections and the program's exit statuses.
  text=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2> /dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OUTPUT KEYS DIAGNOSTICS "EXIT STATUS" EXAMPLES \
                 "REPORTING BUGS" AUTHORS COPYRIGHT "SEE ALSO"; do
    grep -qx "$heading" <<< "$text" || { echo "FAIL: no section $heading"; status=1; }
  done
  # The last line (the footer) holds the page's date, and SEE ALSO the guide's installed path.
  tail -n 1 <<< "$text" | grep -qE ' [0-9]{4}-[0-9]{2}-[0-9]{2} ' || { echo "FAIL: no date in .TH"; status=1; }
  sed -n '/^SEE ALSO$/,$p' <<< "$text" | grep -qF /usr/share/doc/tarnvell/format.md ||
    { echo "FAIL: SEE ALSO does not name the guide's installed path"; status=1; }
  # (groff spreads a justified line's blanks where it likes: squeezed before the match)
  sed -n '/^COPYRIGHT$/,$p' <<< "$text" | tr -s ' ' | grep -qF "Copyright (c) 2026 The Tarnvell authors" ||
    { echo "FAIL: COPYRIGHT lacks the copyright line"; status=1; }
  # Every option that --help lists has its entry in OPTIONS: the option's name, its argument
  # left out ("--charset=SET" is looked for as "--charset", "-Wno-NAME" as "-Wno-").
  options_text=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<< "$text")
  listed=$("$1" --help | sed -n '/^Options:$/,/^$/p' | grep -E '^ +-' |
    sed -E 's/^ +//; s/  .*//' | tr ',' '\n' | sed -E 's/^ +//; s/[= ].*//; s/NAME$//')
  [ -n "$listed" ] || { echo "FAIL: no options found in --help"; status=1; }
  for option in $listed; do
    grep -qE -- "(^|[ ,])$option" <<< "$options_text" ||
      { echo "FAIL: --help lists $option, the manual page's OPTIONS does not"; status=1; }
  done
fi
[ "$status" -eq 0 ] && echo "manual page: ok"
exit "$status"
