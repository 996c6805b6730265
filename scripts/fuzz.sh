#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
CXX=clang++ CC=clang cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKOR_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" -DVELKOR_BUILD_TESTS=OFF -DVELKOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" --target fuzz_time_and_token
mkdir -p "$root/build-fuzz/corpus"
printf '\x01%s' "08.00" > "$root/build-fuzz/corpus/seed1"
printf '\x03%s' "Pausen|NEU|ID|YES" > "$root/build-fuzz/corpus/seed2"
"$root/build-fuzz/fuzz/fuzz_time_and_token" -max_total_time="$seconds" "$root/build-fuzz/corpus"
