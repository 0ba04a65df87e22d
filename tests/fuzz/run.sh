#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the codec's fuzz target with clang's libFuzzer and runs it for a bounded time.
# Usage: run.sh SOURCE_DIR BUILD_DIR [SECONDS]   (FUZZ_SECONDS overrides the time)
set -euo pipefail
src=$1
out=$2/fuzz
seconds=${FUZZ_SECONDS:-${3:-30}}
mkdir -p "$out/corpus"
# Seeds: line-break mixes, a zero byte, 8-bit and UTF-8 text, UTF-16 and UTF-32 with marks.
printf 'a\r\nb\nc\rd\n\re' > "$out/corpus/breaks"
printf 'kept\0lost' > "$out/corpus/zero"
printf 'caf\xe9 \x80\x93' > "$out/corpus/latin1"
printf 'price \xc3\xa9 mark \xff' > "$out/corpus/latin1-utf8-inside"
printf 'one\xe2\x80\xa9two\xef\xb7\x90' > "$out/corpus/editor-rewrites"
printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x82\xac \xf0\x9f\x98\x80\xef\xbb\xbf' > "$out/corpus/utf8"
printf '\xff\xfeH\0i\0\r\0\n\0\x3d\xd8\x00\xde' > "$out/corpus/utf16le"
printf '\xfe\xff\0H\0\n\0\0\0x' > "$out/corpus/utf16be"
printf '\xff\xfe\0\0H\0\0\0\r\0\0\0\n\0\0\0' > "$out/corpus/utf32le"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $(pkg-config --cflags Qt6Widgets) -fPIC -I"$src/core" \
  "$src/tests/fuzz/fuzz_messagefile.cpp" "$src/core/messagecodec.cpp" \
  -o "$out/fuzz_messagefile" $(pkg-config --libs Qt6Widgets)
# The editor's road: one editor for the whole run, on Qt's offscreen platform. Its caches
# (fonts, layouts) live as long as the run: not leaks of the codec's.
cd "$out"
ASAN_OPTIONS=detect_leaks=0 ./fuzz_messagefile -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 corpus 2>&1 | tail -n 15
