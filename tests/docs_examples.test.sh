# Every example of the format guide is run through the checker and must give exactly what the
# guide shows, so that the guide cannot drift from the program.
#
# In docs/format.md a block fenced as ```def is a definition file (each line ends in a line
# end). The next expectation after it says what the checker gives for it:
#   ```output  the whole output after the name line, exit status 0;
#   ```report  the whole output after the name line, exit status 255;
#   ```pages   the output after the listing (the keyword statement pages), exit status 0;
#   <!-- loads -->  a sound load: exit status 0 and the listing's headings.
# A sound example without one of the blocks below must pass `--check -Werror` in silence. It
# may be followed by one more block, what `--check` gives for the same file:
#   ```warnings  standard error of `tarnvell --check example.def`, nothing on standard output,
#                exit status 0 (warnings alone leave a file sound);
#   ```gnu       the same for a faulty file, exit status 255;
#   ```json      standard output of `tarnvell --check --format=json example.def`, nothing on
#                standard error, exit status 0 when it says "sound":true, else 255;
#   ```max-errors  standard error of `tarnvell --check --max-errors=0 example.def`, nothing on
#                standard output, exit status 255 when it holds an error, else 0.
# Every run must begin with the banner, its empty line and the name line. The link mark, the
# byte 16 of the pages, is shown in the guide as the triangle the terminal shows for it.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
guide=$2/docs/format.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Splits the guide into case files: N.def, N.kind, N.want and N.where (the def's line number).
awk -v dir="$work" '
  function finish() { close(file) }
  /^```def$/ && state == "" { n++; state = "def"; file = dir "/" n ".def"; printf "" > file
                             print NR > (dir "/" n ".where"); close(dir "/" n ".where"); next }
  /^```(output|report|pages)$/ && state == "" {
    if (n == 0 || done[n]) { print "guide line " NR ": an expectation without its def" > "/dev/stderr"; exit 1 }
    state = "want"; done[n] = 1; kind = substr($0, 4)
    print kind > (dir "/" n ".kind"); close(dir "/" n ".kind")
    file = dir "/" n ".want"; printf "" > file; next }
  /^<!-- loads -->$/ && state == "" {
    if (n == 0 || done[n]) { print "guide line " NR ": an expectation without its def" > "/dev/stderr"; exit 1 }
    done[n] = 1; print "loads" > (dir "/" n ".kind"); close(dir "/" n ".kind"); next }
  /^```(warnings|gnu|json|max-errors)$/ && state == "" {
    if (n == 0 || checked[n]) { print "guide line " NR ": a check expectation without its def" > "/dev/stderr"; exit 1 }
    state = "want"; checked[n] = 1
    print substr($0, 4) > (dir "/" n ".checkkind"); close(dir "/" n ".checkkind")
    file = dir "/" n ".checkwant"; printf "" > file; next }
  /^```/ && state != "" { finish(); state = ""; next }
  /^```/ && state == "" { other = 1 - other; next }
  state != "" { print > file }
  END {
    if (state != "") { print "guide: a block is not closed" > "/dev/stderr"; exit 1 }
    for (i = 1; i <= n; i++) if (!done[i]) {
      print "guide: the def block " i " has no expectation" > "/dev/stderr"; exit 1 }
    print n > (dir "/count")
  }' "$guide"

count=$(cat "$work/count")
[ "$count" -gt 0 ] || { echo "FAIL: the guide holds no examples"; exit 1; }

# The output after the listing: what follows the variable lines of the "Variables:" part.
after_listing() {
  awk 'phase == 2 { print; next }
       phase == 1 && /^[A-Za-z0-9_]+=-?[0-9]+$/ { next }
       phase == 1 && seen >= 3 { phase = 2; print; next }
       phase == 1 { seen++; next }
       /^Variables:$/ { phase = 1; seen = 1 }' "$1"
}

failures=0
for ((i = 1; i <= count; i++)); do
  case_dir=$work/run$i
  mkdir "$case_dir"
  cp "$work/$i.def" "$case_dir/example.def"
  status=0
  (cd "$case_dir" && "$program" example.def) < /dev/null > "$work/raw" || status=$?
  # The link mark as the guide shows it.
  sed 's/\x10/\xe2\x96\xba/g' "$work/raw" > "$work/got"
  kind=$(cat "$work/$i.kind")
  where="docs/format.md:$(cat "$work/$i.where")"
  problem=""
  if [ "$(head -n 1 "$work/got" | cut -c1-24)" != "Tarnvell   Version 1.00 " ] ||
     [ -n "$(sed -n 2p "$work/got")" ] ||
     [ "$(sed -n 3p "$work/got")" != "$(printf 'Definition file:\texample.def')" ]; then
    problem="the output does not begin with the banner and the name line"
  fi
  tail -n +4 "$work/got" > "$work/body"
  case $kind in
    output|report)
      want_status=0
      [ "$kind" = report ] && want_status=255
      [ "$status" -eq "$want_status" ] || problem="exit status $status, not $want_status"
      cmp -s "$work/body" "$work/$i.want" || problem="${problem:-the output differs}"
      ;;
    pages)
      [ "$status" -eq 0 ] || problem="exit status $status, not 0"
      after_listing "$work/body" > "$work/pages"
      cmp -s "$work/pages" "$work/$i.want" || problem="${problem:-the pages differ}"
      ;;
    loads)
      [ "$status" -eq 0 ] || problem="exit status $status, not 0"
      grep -qx 'Variables:' "$work/body" || problem="${problem:-no listing}"
      ;;
  esac
  # A sound example that shows no warnings raises none: the check with -Werror is silent.
  if [ -z "$problem" ] && [ "$kind" != report ] && [ ! -f "$work/$i.checkkind" ]; then
    check_status=0
    (cd "$case_dir" && "$program" --check -Werror example.def) < /dev/null > "$work/check_out" 2>&1 ||
      check_status=$?
    if [ "$check_status" -ne 0 ] || [ -s "$work/check_out" ]; then
      problem="a sound example, but --check -Werror gave $check_status: $(cat "$work/check_out")"
    fi
  fi
  if [ -z "$problem" ] && [ -f "$work/$i.checkkind" ]; then
    check_kind=$(cat "$work/$i.checkkind")
    check_status=0
    if [ "$check_kind" = json ]; then
      (cd "$case_dir" && "$program" --check --format=json example.def) < /dev/null \
        > "$work/check_out" 2> "$work/check_err" || check_status=$?
      want_status=255
      grep -q '^{"file":"example.def","sound":true' "$work/$i.checkwant" && want_status=0
      [ -s "$work/check_err" ] && problem="--check --format=json wrote on standard error"
      cmp -s "$work/check_out" "$work/$i.checkwant" || problem="${problem:-the json report differs}"
    elif [ "$check_kind" = max-errors ]; then
      (cd "$case_dir" && "$program" --check --max-errors=0 example.def) < /dev/null \
        > "$work/check_out" 2> "$work/check_err" || check_status=$?
      want_status=0
      grep -q ': error: ' "$work/$i.checkwant" && want_status=255
      [ -s "$work/check_out" ] && problem="--check wrote on standard output"
      cmp -s "$work/check_err" "$work/$i.checkwant" || problem="${problem:-the report differs}"
    else
      (cd "$case_dir" && "$program" --check example.def) < /dev/null \
        > "$work/check_out" 2> "$work/check_err" || check_status=$?
      want_status=0
      [ "$check_kind" = gnu ] && want_status=255
      [ -s "$work/check_out" ] && problem="--check wrote on standard output"
      cmp -s "$work/check_err" "$work/$i.checkwant" || problem="${problem:-the $check_kind report differs}"
    fi
    [ "$check_status" -eq "$want_status" ] || problem="${problem:-exit status $check_status of the check, not $want_status}"
    if [ -n "$problem" ]; then
      echo "FAIL $where: $problem"
      echo "--- expected ($check_kind)"
      cat "$work/$i.checkwant"
      echo "--- got (exit status $check_status)"
      cat "$work/check_out" "$work/check_err"
      echo "---"
      failures=$((failures + 1))
      continue
    fi
  fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "FAIL $where: $problem"
    echo "--- definition file"
    cat "$work/$i.def"
    if [ "$kind" != loads ]; then
      echo "--- expected ($kind)"
      cat "$work/$i.want"
    fi
    echo "--- got (exit status $status)"
    cat "$work/got"
    echo "---"
  fi
done
echo "$((count - failures)) of $count guide examples as shown"
[ "$failures" -eq 0 ]
