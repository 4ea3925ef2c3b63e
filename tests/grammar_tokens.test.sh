# The TextMate grammar and the language server's semantic tokens agree on the examples, kind by
# kind and line by line (tests/grammar_tokens.test.js). The grammar's npm packages, at the
# versions of the VS Code extension's lock file, are kept in the build tree once installed.
# Skipped (status 77) when node or npm is not installed, or the npm registry cannot be reached
# for a first install.
# Usage: bash grammar_tokens.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
build_dir=$(cd "$3" && pwd)

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "SKIP: node or npm is not installed"
  exit 77
fi

versions=$(node -e '
  const lock = require(process.argv[1]);
  console.log(["vscode-textmate", "vscode-oniguruma"]
    .map((name) => name + "@" + lock.packages["node_modules/" + name].version).join(" "));' \
  "$source_dir/editors/vscode/package-lock.json") || exit 1
cache=$build_dir/npm-cache/grammar
if [ "$(cat "$cache/installed" 2>/dev/null)" != "$versions" ]; then
  if ! timeout 10 npm ping --fetch-retries=0 --fetch-timeout=5000 >/dev/null 2>&1; then
    echo "SKIP: the npm registry cannot be reached to install $versions"
    exit 77
  fi
  rm -rf "$cache"
  mkdir -p "$cache"
  # shellcheck disable=SC2086
  if ! (cd "$cache" && echo '{"private":true}' >package.json &&
        npm install --no-audit --no-fund --loglevel=error $versions >"$cache/npm.log" 2>&1); then
    echo "FAIL: npm install $versions"
    cat "$cache/npm.log"
    exit 1
  fi
  echo "$versions" >"$cache/installed"
fi

NODE_PATH=$cache/node_modules timeout 60 node "$source_dir/tests/grammar_tokens.test.js" "$binary" "$source_dir"
