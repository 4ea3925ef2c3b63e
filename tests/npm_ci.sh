# What the tests of the VS Code package share, sourced after `set -u`: npm_ci LOG installs the
# npm packages of the lock file in the current folder. From npm's cache alone when it holds
# them all; otherwise only after one quick look at the registry (a few seconds at most), so
# that a machine that cannot reach it skips the test (77) with npm's reason instead of waiting
# through npm's retries. The optional packages (keytar, a native keychain module for vsce's
# publishing, which the tests never use) are left out.
npm_ci() {
  local log=$1 reason
  local quiet=(--no-audit --no-fund --loglevel=error --omit=optional)
  npm ci --offline "${quiet[@]}" >"$log" 2>&1 && return 0
  if ! timeout 10 npm ping --fetch-timeout=5000 --fetch-retries=0 >"$log" 2>&1; then
    reason=$(sed -n 's/.*reason: //p' "$log" | head -n 1)
    [ -n "$reason" ] || reason=$(grep -m 1 -E '^npm (ERR!|error) ' "$log" || echo "no answer within 10 s")
    echo "SKIP: the npm registry $(npm config get registry) cannot be reached: $reason"
    exit 77
  fi
  npm ci --prefer-offline "${quiet[@]}" >"$log" 2>&1 && return 0
  echo "FAIL: npm ci"
  cat "$log"
  exit 1
}
