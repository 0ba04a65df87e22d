# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows scripts: messages, the cache folder and package installs.
say() { echo "windows: $*" >&2; }
die() { echo "windows: $*" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
  cache="${QUILLO_WINDOWS_CACHE:-/var/cache/quillo-windows}"
else
  SUDO=(sudo)
  cache="${QUILLO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillo-windows}"
fi

# Installs whichever of the named Debian packages is missing, with one apt-get call, which
# waits up to 10 minutes for the dpkg lock (unattended upgrades hold it on a new machine; as
# in the Makefile, update does not wait for the package lists' lock).
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}
