#!/bin/sh
# Runs the differential tester over any number of seeds: each generated
# program is compiled for the host (with the sanitizers) and by vantor,
# assembled by vantor-as and run in vantor-sim, in the small and the large
# model, with and without the optimiser, and every difference is printed
# with its seed, options and program.
#
#   sh scripts/difftest.sh [vantor-difftest options]
#   e.g. sh scripts/difftest.sh --seeds 1-10000 --jobs 8 --keep /tmp/diffs --reduce
#
# The build tree is build/ unless VANTOR_BUILD names another one; it is
# brought up to date first.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_BUILD:-$top/build}
cmake --build "$build" --target vantor-difftest >/dev/null
exec "$build/vantor-difftest" "$@"
