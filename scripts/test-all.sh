#!/bin/sh
# Installs what the tests need, builds the normal and the sanitizer trees
# and runs every test in both.  Run from the top of the source tree, as root
# on a fresh Debian machine (apt-get is skipped when not root).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends g++ cmake make flex bison cpp libgtest-dev
  apt-get install -y --no-install-recommends mcu8051ide
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=ON -DVANTOR_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs")
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON -DVANTOR_TESTS=ON -DVANTOR_WERROR=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure --no-tests=error -j "$jobs")
