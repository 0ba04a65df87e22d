# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows scripts: messages, the cache folder and package installs.
apt_get="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/apt-get.sh"
# Quillo's version, as CMakeLists.txt's project() gives it: the bundle's and setup program's.
quillo_version() { sed -n 's/^project(quillo VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt"; }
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
# waits up to 10 minutes for every apt and dpkg lock (tools/apt-get.sh), as the Makefile's.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  "${SUDO[@]}" "$apt_get" update -qq
  "${SUDO[@]}" "$apt_get" install -y -qq --no-install-recommends "${missing[@]}"
}
