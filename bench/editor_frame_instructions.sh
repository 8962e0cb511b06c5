#!/bin/sh
# Instructions per editor frame of one scene of editor_frame_bench, counted by callgrind (the
# repeatable figure; frame times depend on the machine and its load). Counts what paintFrame
# executes in two runs of N and 2N frames and prints the difference over N, so that the warm-up
# frame and the set-up drop out.
#
#   bench/editor_frame_instructions.sh <editor_frame_bench> [scene] [frames]
#
# Example: bench/editor_frame_instructions.sh build/bench/editor_frame_bench live 40
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 <editor_frame_bench> [scene] [frames]" >&2
    exit 2
fi
bench=$1
scene=${2:-live}
frames=${3:-40}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$1" --toggle-collect='editor::paintFrame*' \
        "$bench" "$1" "$scene" > /dev/null 2> "$work/valgrind.$1" || {
        cat "$work/valgrind.$1" >&2
        exit 1
    }
    callgrind_annotate "$work/callgrind.$1" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

once=$(count "$frames")
twice=$(count $((2 * frames)))
awk -v a="$once" -v b="$twice" -v n="$frames" -v scene="$scene" \
    'BEGIN { printf "%s frame: %.2f M instructions per frame (%d frames)\n", scene, (b - a) / n / 1e6, n }'
