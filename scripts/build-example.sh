#!/bin/sh
# Installs what the compiler needs, builds it and compiles the bundled
# example.  Run from the top of the source tree, as root on a fresh Debian
# machine (apt-get is skipped when not root).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends g++ cmake make flex bison cpp
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
cd examples
../build/vantor blink.c
echo "Wrote $(pwd)/blink.A51 (assembly) and $(pwd)/blink.L51 (listing)"
