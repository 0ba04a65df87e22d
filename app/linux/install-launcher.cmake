# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, when the prefix is known for certain (a package is installed
# under /usr, `cmake --install` under its --prefix): writes that prefix's paths into the
# launcher and the desktop entry, and installs both.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(QUILLO_BINARY "${prefix}/${QUILLO_BINDIR}/quillo")
set(QUILLO_HELP_DIR "${prefix}/${QUILLO_DATADIR}/quillo/help")
set(QUILLO_LAUNCHER "${prefix}/${QUILLO_LIBEXECDIR}/quillo/quillo-launch")
configure_file("${QUILLO_SOURCE_DIR}/app/linux/quillo-launch.in" "${QUILLO_STAGE}/quillo-launch" @ONLY)
configure_file("${QUILLO_SOURCE_DIR}/app/linux/${QUILLO_ID}.desktop.in" "${QUILLO_STAGE}/${QUILLO_ID}.desktop" @ONLY)
file(INSTALL "${QUILLO_STAGE}/quillo-launch" DESTINATION "${prefix}/${QUILLO_LIBEXECDIR}/quillo"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(INSTALL "${QUILLO_STAGE}/${QUILLO_ID}.desktop" DESTINATION "${prefix}/${QUILLO_DATADIR}/applications")
