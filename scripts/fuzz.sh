#!/bin/sh
# Fuzzes vantor, vantor-as and vantor-sim of the sanitizer build for a
# given time (seconds, shared among the three; default 300), one process
# per input with a time limit, and writes every input that crashes, hangs,
# makes a sanitizer report or fails without a message to fuzz-out/.
#
#   sh scripts/fuzz.sh [SECONDS] [vantor-fuzz options]
#   e.g. sh scripts/fuzz.sh 3600 --jobs 8 --target vantor
#
# The sanitizer tree is build-asan/ unless VANTOR_ASAN_BUILD names another
# one; it is configured when missing and brought up to date first.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_ASAN_BUILD:-$top/build-asan}
seconds=${1:-300}
[ $# -gt 0 ] && shift
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON -DVANTOR_TESTS=ON >/dev/null
fi
cmake --build "$build" --target vantor-fuzz >/dev/null
exec "$build/vantor-fuzz" --seconds "$seconds" --bin "$build" "$@"
