#!/usr/bin/env bash
# clang-tidy (configured in .clang-tidy) and cppcheck over the program's own sources.
# Usage: tools/lint.sh BUILD_DIR   (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
# The platform layer as the Linux build compiles it: its own system's folder, not Windows'.
sources=(core/*.cpp platform/*.cpp platform/unix/*.cpp platform/x11/*.cpp widgets/*.cpp forms/*.cpp app/main.cpp app/icons.cpp)
echo "clang-tidy: ${#sources[@]} files"
clang-tidy -p "$build" --quiet "${sources[@]}"
echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --inline-suppr \
  --std=c++20 --library=qt --suppress=missingIncludeSystem \
  -I core -I platform -I widgets -I forms -I "$build/generated" \
  "${sources[@]}"
echo "lint clean"
