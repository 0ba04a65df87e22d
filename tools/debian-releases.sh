# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian releases Quillo is made and tested for, by code name; sourced by the scripts
# that go through them.
debian_releases=(bookworm trixie)

# The release's name for people ("Debian 13"); fails for a release not listed.
debian_name() {
  case $1 in
    bookworm) echo "Debian 12" ;;
    trixie) echo "Debian 13" ;;
    *) return 1 ;;
  esac
}
