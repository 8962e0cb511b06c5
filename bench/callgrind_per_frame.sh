#!/bin/sh
# Instructions per stereo frame of the block process, counted by callgrind (the repeatable
# figure; real-time factors depend on the machine). Runs engine_bench's single-configuration
# mode and counts only what ReverbEngine::processBlock executes.
#
#   bench/callgrind_per_frame.sh <engine_bench> model|program|eq24 [index] [seconds] [--baseline]
#
# Example: bench/callgrind_per_frame.sh build/bench/engine_bench program 57 2
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 <engine_bench> model|program|eq24 [index] [seconds] [--baseline]" >&2
    exit 2
fi
bench=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    --toggle-collect='ReverbEngine::processBlock*' \
    "$bench" --one "$@" > "$work/bench.txt" 2> "$work/valgrind.txt" || {
    cat "$work/valgrind.txt" >&2
    exit 1
}

frames=$(sed -n 's/.*(\([0-9]*\) frames.*/\1/p' "$work/bench.txt")
instructions=$(callgrind_annotate "$work/callgrind.out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
label=$(sed 's/ *[0-9.]*x real time.*//' "$work/bench.txt")
awk -v n="$instructions" -v f="$frames" -v label="$label" \
    'BEGIN { printf "%s: %d instructions per stereo frame (%d instructions, %d frames)\n", label, n / f + 0.5, n, f }'
