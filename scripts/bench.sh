#!/bin/sh
# The benchmark: prints the figures that later optimisation work is
# measured against (figures only; nothing here passes or fails).
#
#   sh scripts/bench.sh
#
# 1. Compile time of a generated 20,000-line program (600 functions of
#    loops, conditions, calls and arithmetic): vantor end to end (its
#    preprocessor included) against tcc -c and gcc -O0 -S on the same
#    file, best of three runs each, as ratios, with peak memory.
# 2. Code bytes and machine cycles of the kernels in scripts/bench (each a
#    C file with hand-written assembly beside it that gives the same
#    result), compiled with and without -b, as ratios to the assembly.
# 3. vantor-sim instructions per second and vantor-as lines per second.
#
# tcc and GNU time come from Debian packages, installed here when they are
# missing (as root).  The build tree is build/ unless VANTOR_BUILD names
# another one; it is brought up to date first.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_BUILD:-$top/build}
cmake --build "$build" --target vantor vantor-cpp vantor-as vantor-sim vantor-sim-bench vantor-bench >/dev/null

need=""
command -v tcc >/dev/null 2>&1 || need="$need tcc"
[ -x /usr/bin/time ] || need="$need time"
if [ -n "$need" ]; then
    apt-get install -y --no-install-recommends $need >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# best of three: prints "seconds peak-KB" of the fastest run, or "failed"
# (with ANYSTATUS=1 a failure status is timed too)
best() {
    out=""
    for run in 1 2 3; do
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o t.txt "$@" >/dev/null 2>&1 || [ "${ANYSTATUS:-0}" = 1 ] || { echo "failed"; return; }
        end=$(date +%s%N)
        line="$(echo "$start $end" | awk '{printf "%.3f", ($2 - $1) / 1e9}') $(tail -1 t.txt)"
        if [ -z "$out" ] || [ "$(echo "$line $out" | awk '{print ($1 < $3)}')" = 1 ]; then out=$line; fi
    done
    echo "$out"
}
ratio() { echo "$1 $2" | awk '{ if ($1 ~ /^[0-9.]+$/ && $2 > 0) printf "%.1f", $1 / $2; else print "-" }'; }

"$build/vantor-bench" large 600 large.c
lines=$(wc -l < large.c)
v=$(best "$build/vantor" large.c)
t=$(best tcc -c large.c -o large.o)
g=$(best gcc -O0 -S large.c -o large.s)
vs=${v%% *}; ts=${t%% *}; gs=${g%% *}
echo "## Compile time: $lines lines, 600 functions"
echo
echo "| compiler | seconds | peak memory (KB) | vantor / it |"
echo "|---|---|---|---|"
echo "| vantor | $vs | ${v#* } | 1.0 |"
echo "| tcc -c | $ts | ${t#* } | $(ratio "$vs" "$ts") |"
echo "| gcc -O0 -S | $gs | ${g#* } | $(ratio "$vs" "$gs") |"
compiled=no
if [ "$v" != failed ] && ! "$build/vantor" large.c 2>&1 | grep -q "ERROR\|not built yet"; then compiled=yes; fi
if [ $compiled = no ]; then
    echo
    echo "vantor did not compile the program:"
    "$build/vantor" large.c 2>&1 | grep -v "^VANTOR" | head -5
fi
echo

echo "## Kernels: code bytes and cycles against hand-written assembly"
echo
"$build/vantor-bench" kernels "$top/scripts/bench"
echo

echo "## Tools"
echo
sim=$("$build/vantor-sim-bench" "$top/tools/sim/bench/bench.hex" 100000000 | awk '/per second/ {print $4}')
echo "- vantor-sim: $sim million instructions per second"
if [ $compiled = yes ]; then
    cp "$top"/lib/*.a51 .
    asmLines=$(cat large.A51 "$top"/lib/*.a51 | wc -l)
    # The large program's code is far above 64 KB, so vantor-as reports
    # addresses out of range; it still reads and lays out every line.
    a=$(ANYSTATUS=1 best "$build/vantor-as" large.A51 -o as.hex -l as.lst)
    echo "- vantor-as: $asmLines lines (the large program's output and the library) in ${a%% *} s: $(echo "$asmLines ${a%% *}" | awk '{ if ($2 > 0) printf "%.0f", $1 / $2; else print "-" }') lines per second"
else
    echo "- vantor-as: pending (it is timed on the large program's output)"
fi
