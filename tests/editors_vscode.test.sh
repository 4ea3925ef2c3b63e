# The VS Code extension: its npm packages installed from its lock file, its TextMate grammar
# run on the shipped examples by vscode-textmate on the Oniguruma engine, the configured
# bracket pairs balanced in the examples, the client's settings (initialization options,
# workspace/configuration, changes) under stand-ins for the editor, and the extension built
# into a .vsix with @vscode/vsce that holds the manifest, the grammar, the client and the
# client's library. Skipped (status 77) when node or npm is not installed, or when the npm
# registry cannot be reached.
# Usage: bash editors_vscode.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

source_dir=$(cd "$2" && pwd)

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "SKIP: node or npm is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-vscode.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A copy of the extension's files alone, so that the source tree gets no node_modules.
(cd "$source_dir/editors/vscode" && git ls-files -co --exclude-standard 2>/dev/null || find . -type f -not -path './node_modules/*') |
  while IFS= read -r file; do
    mkdir -p "$work/vscode/$(dirname "$file")"
    cp "$source_dir/editors/vscode/$file" "$work/vscode/$file"
  done
cd "$work/vscode" || exit 1
source "$source_dir/tests/npm_ci.sh"
npm_ci "$work/npm.log"

for test in grammar brackets extension; do
  TARNVELL_SOURCE_DIR=$source_dir node "test/$test.test.js" || exit 1
done

if ! npx vsce package --skip-license --allow-missing-repository -o "$work/tarnvell.vsix" </dev/null >"$work/vsce.log" 2>&1; then
  echo "FAIL: vsce package"
  cat "$work/vsce.log"
  exit 1
fi
listing=$(node -e '
  const yauzl = require("yauzl");
  yauzl.open(process.argv[1], { lazyEntries: true }, (error, zip) => {
    if (error) throw error;
    zip.on("entry", (entry) => { console.log(entry.fileName); zip.readEntry(); });
    zip.readEntry();
  });' "$work/tarnvell.vsix")
for wanted in extension/package.json extension/extension.js extension/settings.js extension/language-configuration.json \
    extension/syntaxes/tarnvell.tmLanguage.json extension/node_modules/vscode-languageclient/package.json; do
  if ! grep -qx "$wanted" <<<"$listing"; then
    echo "FAIL: the .vsix lacks $wanted"
    echo "$listing"
    exit 1
  fi
done
if grep -q '^extension/test/\|^extension/node_modules/vscode-textmate/' <<<"$listing"; then
  echo "FAIL: the .vsix holds the tests or their libraries"
  exit 1
fi
echo "PASS"
