#!/bin/sh
# Installs what the compiler needs, builds the compiler, its preprocessor,
# the assembler and the simulator, then takes the bundled example all the
# way: C to assembly (vantor), assembly to Intel HEX (vantor-as), and a run
# in the simulator (vantor-sim) until main returns to the start-up code,
# showing the final state.  Run from the top of the source tree, as root
# on a fresh Debian machine (apt-get is skipped when not root).
set -eu
cd "$(dirname "$0")/.."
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
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vantor vantor-cpp vantor-as vantor-sim

example=memory
cd examples
echo
echo "== vantor $example.c"
../build/vantor $example.c
echo
echo "== vantor-as $example.A51"
../build/vantor-as -L ../lib $example.A51
echo "Wrote $(pwd)/$example.A51 (assembly), $example.L51 (compiler listing),"
echo "      $example.hex (Intel HEX) and $example.lst (assembler listing)"

# When main returns, the start-up code's "SJMP _Start" is next: stop there.
stop=$(awk -F '\t' '$2 == "SJMP" && $3 == "_Start" { print substr($1, 1, 4); exit }' $example.lst)
if [ -z "$stop" ]; then
  echo "no SJMP _Start in $example.lst" >&2
  exit 1
fi
echo
echo "== vantor-sim $example.hex, stopped where main has returned (${stop}H)"
# Internal RAM holds the registers, the bit, the direct and the indirect
# data and the stack; samples are external data from 0000H, the mailbox
# lies at 0800H.  The start-up code clears all of it but the mailbox: an
# object placed with "at" keeps whatever the RAM held at power-on.
../build/vantor-sim --stop "$stop" --dump iram:0000-00FF --dump xram:0000-001F --dump xram:0800-0803 $example.hex |
  awk '
    function value(text,   v, i) {
      v = 0
      for (i = 1; i <= length(text); i++)
        v = v * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
      return v
    }
    /^[a-z]+\[[0-9A-F]+-[0-9A-F]+\]=/ {
      open = index($0, "["); dash = index($0, "-"); eq = index($0, "=")
      at = value(substr($0, open + 1, dash - open - 1))
      printf "%s from %04XH:\n", substr($0, 1, open - 1), at
      n = split(substr($0, eq + 1), bytes, " ")
      for (k = 1; k <= n; k += 16) {
        line = sprintf("  %04X ", at + k - 1)
        for (j = k; j < k + 16 && j <= n; j++)
          line = line " " bytes[j]
        print line
      }
      next
    }
    { print }'
