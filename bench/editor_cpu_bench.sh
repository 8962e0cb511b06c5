#!/bin/sh
# Processor share of the editor's painting thread in the real editor window: the host tool opens
# the editor under a private Xvfb with a sound looping through the plug-in in real time (the
# analyzer on, as it starts), and after a settling second the thread's user and system time over
# the run are read from /proc/PID/task/*/stat, as a share of one core. On a busy machine a thread
# that waits for a core paints fewer frames and so shows a smaller share: the time it spent
# ready but waiting (from schedstat) is printed too, and should be small for a fair figure, with
# the machine's load average (one minute) before and after the run.
#
#   bench/editor_cpu_bench.sh <nimbraverb> [seconds] [playing|idle] [IN.wav]
#
# playing (the default) loops IN.wav, or without one a render of the host tool's demo signal;
# idle loops silence, so the editor only ticks. Set CPU=N to pin the host tool to core N.
# Example: bench/editor_cpu_bench.sh build/nimbraverb 10 playing
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 <nimbraverb> [seconds] [playing|idle] [IN.wav]" >&2
    exit 2
fi
host=$1
seconds=${2:-10}
mode=${3:-playing}
input=${4:-}

work=$(mktemp -d)
xvfb_pid=
host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Two seconds of 16-bit stereo silence at 44.1 kHz: a WAV header and zeros.
write_silence() {
    bytes=$((44100 * 4 * 2))
    {
        printf 'RIFF'
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(((bytes + 36) & 255)) $((((bytes + 36) >> 8) & 255)) \
            $((((bytes + 36) >> 16) & 255)) $((((bytes + 36) >> 24) & 255)))"
        printf 'WAVEfmt \020\000\000\000\001\000\002\000\104\254\000\000\020\261\002\000\004\000\020\000data'
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((bytes & 255)) $(((bytes >> 8) & 255)) \
            $(((bytes >> 16) & 255)) $(((bytes >> 24) & 255)))"
        head -c "$bytes" /dev/zero
    } > "$1"
}

case $mode in
    playing)
        if [ -z "$input" ]; then
            input=$work/demo.wav
            "$host" render "$input" > /dev/null
        fi
        ;;
    idle)
        input=$work/silence.wav
        write_silence "$input"
        ;;
    *)
        echo "$0: mode is playing or idle, not $mode" >&2
        exit 2
        ;;
esac

# A private X server; -displayfd tells which display it took.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
        echo "$0: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

if [ -n "${CPU:-}" ]; then
    taskset -c "$CPU" "$host" editor --in "$input" > "$work/host.log" 2>&1 &
else
    "$host" editor --in "$input" > "$work/host.log" 2>&1 &
fi
host_pid=$!

# The painting thread is the editor's own ("nimbra-editor").
editor_task=
tries=0
while [ -z "$editor_task" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$host_pid" 2>/dev/null; then
        echo "$0: the editor did not open" >&2
        cat "$work/host.log" >&2
        exit 1
    fi
    for task in /proc/"$host_pid"/task/*; do
        if [ "$(cat "$task/comm" 2>/dev/null)" = "nimbra-editor" ]; then
            editor_task=$task
        fi
    done
    [ -z "$editor_task" ] && sleep 0.05
done
sleep 1

# utime + stime of a task (fields 14 and 15, after the parenthesised name), and of the process.
ticks() { sed 's/.*) //' "$1/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
waited() { awk '{ print $2 }' "$1/schedstat"; }
load_before=$(cut -d' ' -f1 /proc/loadavg)
editor_before=$(ticks "$editor_task")
wait_before=$(waited "$editor_task")
process_before=$(ticks "/proc/$host_pid")
start=$(date +%s.%N)
sleep "$seconds"
editor_after=$(ticks "$editor_task")
wait_after=$(waited "$editor_task")
process_after=$(ticks "/proc/$host_pid")
end=$(date +%s.%N)
load_after=$(cut -d' ' -f1 /proc/loadavg)

awk -v e=$((editor_after - editor_before)) -v p=$((process_after - process_before)) -v hz="$hz" \
    -v w=$((wait_after - wait_before)) -v s="$start" -v t="$end" -v mode="$mode" \
    -v l1="$load_before" -v l2="$load_after" 'BEGIN {
        wall = t - s
        printf "editor window, %s, %.1f s: painting thread %.1f %% of a core (whole host tool %.1f %%)",
            mode, wall, 100 * e / hz / wall, 100 * p / hz / wall
        printf ", waited for a core %.1f %% of the time, machine load %s -> %s\n", 100 * w / 1e9 / wall, l1, l2
    }'
