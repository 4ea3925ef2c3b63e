#!/usr/bin/env bash
# The README's two commands in a fresh Debian 12 root (setup/fresh-debian.sh: debootstrap, git
# and ca-certificates alone, Debian's own Node.js), and the package installed there with apt.
# Skipped, with the reason, where no such root can be made (not root, no debootstrap, no
# Debian mirror); any other failure fails CI.
set -uo pipefail
cd "$(dirname "$0")/../.."
status=0
bash setup/fresh-debian.sh || status=$?
if [ "$status" -eq 77 ]; then
  echo "(the fresh Debian 12 root is skipped)"
  exit 0
fi
exit "$status"
