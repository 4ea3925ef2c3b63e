#!/usr/bin/env bash
# The README's two commands as a newcomer meets them: makes a fresh Debian 12 root
# (`debootstrap --variant=minbase bookworm`, with git and ca-certificates and nothing else, and
# the release's updates and security sources as an installed system has them), clones the
# committed HEAD of this checkout into it, and runs there, as root, the command under "Build and
# run on an example" and then the one under "Build and run every test", each as the README
# writes it. Every tool the commands use comes from Debian inside the root: its Node.js too.
# The root is removed at the end (TARNVELL_FRESH_KEEP=1 keeps it and says where).
# Needs root, debootstrap and the Debian mirror; exits with 77 when it cannot run here.
# Usage: setup/fresh-debian.sh   (TARNVELL_FRESH_CPUS=N runs the commands on N CPUs, so that
#        their "$(nproc)" is N)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS

skip() { echo "fresh-debian: cannot run here: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "it needs root (debootstrap, chroot and mounts)"
command -v debootstrap > /dev/null || PATH=$PATH:/usr/sbin:/sbin
command -v debootstrap > /dev/null || skip "debootstrap is not installed"
command -v git > /dev/null || skip "git is not installed"

# The Debian mirror this machine uses (the first one its apt sources name), or Debian's own.
mirror_of() {
  local suite=$1
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
      2> /dev/null || true; } | awk -v suite="$suite" '
    /^[[:space:]]*#/ { next }
    $1 == "deb" { uri = $2; if ($2 ~ /^\[/) uri = $3; if (uri ~ suite "/?$") { print uri; exit } }
    $1 == "URIs:" && $2 ~ suite "/?$" { print $2; exit }'
}
mirror=$(mirror_of /debian)
security=$(mirror_of /debian-security)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

heading() {
  local command=$1
  awk -v heading="## $command" '
    $0 == heading { found = 1; next }
    found && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }' "$repo/README.md"
}
first=$(heading "Build and run on an example")
second=$(heading "Build and run every test")
[ -n "$first" ] && [ -n "$second" ] || { echo "fresh-debian: the README's two commands are not found"; exit 1; }

root=$(mktemp -d /var/tmp/tarnvell-fresh.XXXXXX)
mounted=()
cleanup() {
  local point i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    point=${mounted[i]}
    umount "$point" 2> /dev/null || umount -l "$point" 2> /dev/null || true
  done
  if [ "${TARNVELL_FRESH_KEEP:-0}" = 1 ]; then
    echo "fresh-debian: the root is kept in $root"
    return
  fi
  # Never removes a root that still has something mounted in it.
  if grep -q " ${root}/" /proc/mounts; then
    echo "fresh-debian: $root still has mounts; it is left as it is"
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
mount_in() {
  mkdir -p "$root$2"
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}
elapsed() { echo "$((SECONDS - $1)) s"; }

echo "== fresh-debian: debootstrap --variant=minbase bookworm from $mirror"
step=$SECONDS
if ! debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror" \
    > "$root.debootstrap.log" 2>&1; then
  tail -n 20 "$root.debootstrap.log"
  rm -f "$root.debootstrap.log"
  skip "debootstrap failed (the Debian mirror cannot be reached, or no root may be made here)"
fi
rm -f "$root.debootstrap.log"
echo "   $(elapsed "$step"), /usr $(du -sh "$root/usr" | cut -f1)"
cat > "$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true
# The certificate authorities this machine adds to Debian's (a network whose https passes a
# proxy of its own needs them): npm and git inside the root trust what this machine trusts.
if compgen -G '/usr/local/share/ca-certificates/*.crt' > /dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates > /dev/null 2>&1
fi
mount_in proc /proc -t proc
mount_in devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620
# The root's /dev/ptmx opens its own pseudo-terminals.
rm -f "$root/dev/ptmx" && ln -s pts/ptmx "$root/dev/ptmx"
mount_in tmpfs /dev/shm -t tmpfs

echo "== fresh-debian: the committed HEAD ($(git -C "$repo" rev-parse --short HEAD)) cloned into /root/tarnvell"
git -C "$repo" bundle create -q "$root/tmp/tarnvell.bundle" HEAD
in_root() {
  local cpus=()
  [ -z "${TARNVELL_FRESH_CPUS:-}" ] || cpus=(taskset -c "0-$((TARNVELL_FRESH_CPUS - 1))")
  "${cpus[@]}" chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
in_root git -c advice.detachedHead=false clone -q /tmp/tarnvell.bundle /root/tarnvell
rm "$root/tmp/tarnvell.bundle"

for which in first second; do
  command=${!which}
  echo "== fresh-debian: the README's $which command:"
  echo "   $command"
  step=$SECONDS
  in_root bash -c 'cd /root/tarnvell && exec bash -euo pipefail -c "$1"' bash "$command" < /dev/null
  echo "   the $which command passed in $(elapsed "$step"); /usr in the root is now $(du -sh "$root/usr" | cut -f1)"
done
echo "   node in the root: $(in_root node --version), from Debian's $(in_root dpkg-query -W -f='${Package} ${Version}' nodejs)"

# The package as the README installs it, in the root with the libraries the build brought in
# taken away again: apt must bring back what its Depends: names, and the program must start.
echo "== fresh-debian: the Debian package, installed with apt where libutf8proc is not"
step=$SECONDS
in_root bash -euo pipefail -c '
  cd /root/tarnvell/build && cpack -G DEB > /dev/null
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq libutf8proc-dev libutf8proc2 > /dev/null
  ! dpkg-query -W -f="\${db:Status-Status}" libutf8proc2 2> /dev/null | grep -qx installed
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tarnvell_1.00_*.deb > /dev/null
  echo "   $(dpkg-query -W -f="\${Package} \${Version}: Depends: \${Depends}" tarnvell)"
  echo "   $(tarnvell --version | head -n 1) (/usr/bin/tarnvell)"'
echo "   $(elapsed "$step")"
echo "== fresh-debian: both commands passed, in $(elapsed "$started") all told"
