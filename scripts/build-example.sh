#!/bin/sh
# Installs what the compiler needs, builds the toolchain (the compiler, its
# preprocessor, the assembler, the simulator and vantor-cc), then takes one
# of the examples all the way with vantor-cc: C to assembly (vantor),
# assembly to Intel HEX with the memory summary (vantor-as), and a run in
# the simulator (vantor-sim) until main returns, printing what the program
# sent through its serial port and main's return value.
#
#   sh scripts/build-example.sh [EXAMPLE]     (default: hello)
#
# EXAMPLE is a file of examples/ without its .c: hello, echo, blink,
# ringbuf, table or memory.  Run from anywhere, as root on a fresh Debian
# machine (apt-get is skipped when not root).
set -eu
cd "$(dirname "$0")/.."
example=${1:-hello}
if [ ! -f "examples/$example.c" ]; then
  echo "no examples/$example.c" >&2
  exit 2
fi
if [ "$(id -u)" = 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends g++ cmake make flex bison cpp
fi
# The tests need GoogleTest, which is not installed here; a tree that
# scripts/test-all.sh configured with its tests keeps them.
tests=OFF
if grep -q '^VANTOR_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null; then
  tests=ON
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=$tests
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vantor vantor-cpp vantor-as vantor-sim vantor-cc

cd examples
echo
echo "== vantor-cc --run $example.c"
# The echo and ring buffer examples read the serial port: give them a line.
input=/dev/null
case $example in
  echo | ringbuf) input=$(mktemp) && printf 'hello, serial port.' > "$input" ;;
esac
status=0
../build/vantor-cc -v --run "$example.c" < "$input" || status=$?
[ "$input" = /dev/null ] || rm -f "$input"
echo
echo "Wrote $(pwd)/$example.A51 (assembly), $example.L51 (compiler listing),"
echo "      $example.hex (Intel HEX) and $example.lst (assembler listing)"
exit $status
