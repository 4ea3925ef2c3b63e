# The sarif report, validated by the SARIF multitool (npm: @microsoft/sarif-multitool, whose
# package ships the tool built for Linux and the SARIF 2.1.0 schema) over files with faults,
# warnings, notes, fix-its, a character of several bytes and a file that cannot be opened. The
# tool is installed once into the build tree. Skipped (status 77), with the reason, when node
# or npm is missing, the registry does not answer within a few seconds, or the tool cannot run.
# Usage: bash sarif_validator.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

tarnvell=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cache="$(cd "$3" && pwd)/npm-cache/sarif-multitool"
version=5.7.0

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "SKIP: node or npm is not installed"
  exit 77
fi
tool="$cache/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
if [ ! -x "$tool" ]; then
  if ! timeout 5 npm view "@microsoft/sarif-multitool@$version" version >/dev/null 2>&1; then
    echo "SKIP: the npm registry did not answer"
    exit 77
  fi
  mkdir -p "$cache"
  if ! timeout 120 npm install --prefix "$cache" --no-audit --no-fund --loglevel=error \
      "@microsoft/sarif-multitool@$version" >"$cache/install.log" 2>&1; then
    echo "SKIP: @microsoft/sarif-multitool could not be installed"
    cat "$cache/install.log"
    exit 77
  fi
  chmod u+x "$tool" 2>/dev/null
fi
if ! "$tool" --version >/dev/null 2>&1; then
  echo "SKIP: the SARIF multitool does not run on this machine"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-sarif.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'vars = depth\n.begin?(a?/b?.\n' >open.def
printf "tabs = four\n.'\xe2\x82\xac' dpeth+1.\n" >named.def
printf 'vars = depth\n.begin?depth+1.\n.'"'"'{'"'"' depth+1,put("{").\n' >swallowed.def
printf 'tabs = 4\n' >"with space.def"
printf "vars = depth\n.'{' count+1.\n" >undeclared.def
"$tarnvell" --check --format=sarif --max-errors=0 open.def named.def swallowed.def "with space.def" undeclared.def \
  missing.def >report.sarif
status=$?
if [ "$status" -ne 255 ]; then
  echo "FAIL: exit status $status, not 255"
  exit 1
fi
"$tool" validate report.sarif -o validation.sarif >validate.log 2>&1
# The validator reports its findings as the results of a log of its own.
node -e '
  const log = JSON.parse(require("fs").readFileSync("validation.sarif", "utf8"));
  const findings = log.runs[0].results || [];
  for (const finding of findings) {
    console.log(finding.level + " " + finding.ruleId + ": " + JSON.stringify(finding.message));
  }
  const report = JSON.parse(require("fs").readFileSync("report.sarif", "utf8"));
  const results = report.runs[0].results;
  if (results.length < 5) { console.log("too few results: " + results.length); process.exit(1); }
  process.exit(findings.length === 0 ? 0 : 1);
' || { echo "FAIL: the SARIF validator found faults"; cat validate.log; exit 1; }
echo "PASS: the sarif report is valid SARIF 2.1.0"
