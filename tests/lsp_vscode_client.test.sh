# The language server with the VS Code client's protocol libraries under node: a faulty file
# opened, its diagnostics awaited, a quick fix applied and the diagnostics cleared
# (editors/vscode/test/client.test.js); then every announced capability asked for once and
# its answer checked against the protocol's types (tests/lsp_vscode_shapes.js). Skipped
# (status 77) when node or npm is not installed, or when the npm registry cannot be reached.
# Usage: bash lsp_vscode_client.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "SKIP: node or npm is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-vscode-client.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/vscode/test"
cp "$source_dir/editors/vscode/package.json" "$source_dir/editors/vscode/package-lock.json" "$work/vscode/"
cp "$source_dir/editors/vscode/test/client.test.js" "$source_dir/tests/lsp_vscode_shapes.js" "$work/vscode/test/"
cd "$work/vscode" || exit 1
source "$source_dir/tests/npm_ci.sh"
npm_ci "$work/npm.log"
TARNVELL_BINARY=$binary timeout 60 node test/client.test.js || exit 1
TARNVELL_BINARY=$binary timeout 60 node test/lsp_vscode_shapes.js
