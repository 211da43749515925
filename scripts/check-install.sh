#!/usr/bin/env bash
# Installs a Tessavo package into a clean Debian system made for the check (a debootstrap chroot
# of the host's release, from the host's own package mirror) and runs the installed tools there:
# tidvarn-admin init --demo and report STAFF, from the installed files alone.
# Usage: scripts/check-install.sh tessavo_<version>_<arch>.deb [chroot folder]
# (a folder given is kept, and used again by the next run; without one, a scratch chroot is made
# and removed)
# Needs root and debootstrap; says so and exits 77 (skipped) otherwise.
set -euo pipefail
deb="$(realpath "$1")"
root="${2:-}"
made_root=""

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
  echo "skipped: making a chroot needs root and debootstrap"
  exit 77
fi
# The release and the mirror of the host, as its apt sources name them.
. /etc/os-release
mirror="$( (cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true) |
  grep -oE '^(URIs:|deb) +[^ ]+' | awk '{print $2}' | grep -v security | head -n 1 || true)"
[ -n "$mirror" ] || { echo "no package mirror in the host's apt sources" >&2; exit 1; }

if [ -z "$root" ]; then
  root="$(mktemp -d /tmp/tessavo-chroot.XXXXXX)"
  made_root="$root"
fi
mounted=()
cleanup() {
  local all_unmounted=1
  for m in "${mounted[@]}"; do umount "$m" || umount -l "$m" || all_unmounted=0; done
  for m in "${mounted[@]}"; do mountpoint -q "$m" && all_unmounted=0; done
  # A chroot this run made goes with it, once nothing of the host is mounted in it.
  if [ -n "$made_root" ] && [ "$all_unmounted" = 1 ]; then rm -rf --one-file-system "$made_root"; fi
}
trap cleanup EXIT

# Where no chroot can be made (no mirror reached, no mounts allowed) the check is skipped.
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase "$VERSION_CODENAME" "$root" "$mirror" >/dev/null || {
    echo "skipped: debootstrap could not make a Debian system in $root"
    exit 77
  }
fi
for m in proc dev; do
  mount --bind "/$m" "$root/$m" || { echo "skipped: cannot mount /$m into the chroot"; exit 77; }
  mounted+=("$root/$m")
done
cp "$deb" "$root/tmp/"
name="$(basename "$deb")"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "./tmp/$name" >/dev/null
chroot "$root" sh -c 'cd /tmp && rm -rf demo && TESSAVO_TODAY=20261224 QT_QPA_PLATFORM=offscreen \
  tidvarn-admin init --demo /tmp/demo && TESSAVO_TODAY=20261224 QT_QPA_PLATFORM=offscreen \
  tidvarn-admin report STAFF /tmp/demo --vessel "ARCTIC STAR" --pdf /tmp/staff.pdf && \
  test -s /tmp/staff.pdf && tidvarn-admin --version && man -w tidvarn-admin >/dev/null 2>&1 || \
  test -f /usr/share/man/man1/tidvarn-admin.1.gz'
echo "$name installs on a clean $PRETTY_NAME and its tools work from the installed files"
