#!/usr/bin/env bash
# Runs a command (the Wine GUI suite) with DISPLAY naming a private Xvfb started for it, and
# stops that server afterwards.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "run_with_xvfb: Xvfb is not installed" >&2; exit 1; }
fifo=$(mktemp -u "${TMPDIR:-/tmp}/nimbra-xvfb.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 60 number <"$fifo" || { echo "run_with_xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
