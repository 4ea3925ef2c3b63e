#!/usr/bin/env bash
# Installs the Debian packages that building the program needs (`setup/install.sh build`:
# setup/build.packages), or that the tests, the benchmark and CI need as well
# (`setup/install.sh test`: both lists). Only the packages missing are installed, with apt-get
# as root or through sudo; when every one is present it does nothing and writes nothing.
# Recommended packages are left out: the lists name everything the build and the tests use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${1:-} in
  build) lists=("$here/build.packages") ;;
  test) lists=("$here/build.packages" "$here/test.packages") ;;
  *) echo "usage: setup/install.sh build|test" >&2; exit 2 ;;
esac

wanted=()
for list in "${lists[@]}"; do
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    for package in $line; do wanted+=("$package"); done
  done < "$list"
done

if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
  echo "setup/install.sh: no dpkg and apt-get here; install these packages," \
       "or your system's packages of the same tools, yourself: ${wanted[*]}" >&2
  exit 0
fi

# A package that an installed one provides (npm, in a nodejs package that bundles it) is
# there too: asking for it would replace the one that provides it.
provided=" $({ dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2> /dev/null || true; } |
  sed -n 's/^installed //p' | sed 's/([^)]*)//g' | tr ',\n' '  ') "
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || true)
  [ "$status" = installed ] || [[ $provided == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  echo "setup/install.sh: these packages are missing, and installing them needs root" \
       "(or sudo): ${missing[*]}" >&2
  exit 1
fi
echo "setup/install.sh: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
