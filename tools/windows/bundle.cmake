# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The DLLs quillo.exe and its plugins load that are not Windows' own, followed through the
# DLLs they load in turn, copied beside the program. Run in script mode by build.sh:
#   cmake -DBUNDLE=dir -DSEARCH="qt/bin;runtime dirs" -DOBJDUMP=x86_64-w64-mingw32-objdump -P bundle.cmake
# with the program in BUNDLE and its plugins in BUNDLE's platforms/ and styles/.
cmake_minimum_required(VERSION 3.20)
foreach(var BUNDLE SEARCH OBJDUMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "bundle.cmake: ${var} is not set")
  endif()
endforeach()

# CMake matches Windows DLL names in lower case ("qt6core.dll"), which a Linux folder does not
# find (CMake 3.25; later versions have a policy for it): it searches a folder of lower-case
# links to the DLLs instead, and each link found is followed back to its DLL.
set(links "${BUNDLE}.links")
file(REMOVE_RECURSE "${links}")
file(MAKE_DIRECTORY "${links}")
foreach(dir IN LISTS SEARCH)
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT EXISTS "${links}/${lower}")
      file(CREATE_LINK "${dll}" "${links}/${lower}" SYMBOLIC)
    endif()
  endforeach()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")
file(GLOB plugins "${BUNDLE}/platforms/*.dll" "${BUNDLE}/styles/*.dll")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${BUNDLE}/quillo.exe"
  MODULES ${plugins}
  DIRECTORIES "${links}"
  # The system's own DLLs (and its API sets) are on every Windows and left unresolved here.
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR system)
if(NOT found)
  message(FATAL_ERROR "bundle.cmake: no DLL of Qt or the MinGW runtime found for quillo.exe")
endif()
set(names)
foreach(link IN LISTS found)
  file(REAL_PATH "${link}" dll)
  file(COPY "${dll}" DESTINATION "${BUNDLE}")
  get_filename_component(name "${dll}" NAME)
  list(APPEND names "${name}")
endforeach()
file(REMOVE_RECURSE "${links}")
list(JOIN names " " names)
message(STATUS "bundled ${names}")
