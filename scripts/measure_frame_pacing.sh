#!/usr/bin/env bash
# Frame pacing of the hack as seen from outside: it draws on the root window of a fresh Xvfb
# under strace, and every batch of shared-memory puts it writes to the X socket (one writev a
# presented frame) is timestamped. Prints the intervals between consecutive puts in slots of
# 1/RATE s as a histogram; gaps of more than 6 slots are pauses (nothing moved) and only
# counted. A dropped frame during motion shows as an interval of 2 or 3 slots; the show times
# (seconds since the first put) of those are listed, so two runs tell a repeating cause from a
# stall of the machine.
#
# Usage: scripts/measure_frame_pacing.sh [-s SECONDS] [-g WxH] [-r RATE] [COMMAND ...]
# Without a command: build/app/orvane -root -seed 1. Needs Xvfb and strace.
set -euo pipefail

seconds=60 geometry=1920x1080 rate=60
while getopts "s:g:r:" opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    g) geometry=$OPTARG ;;
    r) rate=$OPTARG ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")/.." && pwd)
command=("$@")
[ ${#command[@]} -gt 0 ] || command=("$here/build/app/orvane" -root -seed 1)
for tool in Xvfb strace; do
  command -v $tool >/dev/null || { echo "measure_frame_pacing: $tool is not installed" >&2; exit 1; }
done

log=$(mktemp)
display=":$((90 + RANDOM % 800))"
Xvfb "$display" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display XSCREENSAVER_WINDOW= timeout -s TERM "$seconds" \
  strace -f -ttt -e trace=writev -o "$log" "${command[@]}" >/dev/null 2>&1 || true

awk -v rate="$rate" '
  /writev\(/ { t = $2 + 0; if (n++) { d = (t - last) * rate; gap(d, t - first) } else first = t; last = t }
  function gap(slots, at) {
    if (slots <= 1.5) h["  <= 1.5"]++
    else if (slots <= 2.5) { h[" 1.5-2.5"]++; late = late sprintf(" %.2f", at) }
    else if (slots <= 3.5) { h[" 2.5-3.5"]++; late = late sprintf(" %.2f", at) }
    else if (slots <= 6) { h[" 3.5-6  "]++; late = late sprintf(" %.2f", at) }
    else pauses++
  }
  END {
    printf "%d puts over %.1f s; intervals in slots of 1/%d s:\n", n, last - first, rate
    for (k in h) printf "  %s  %d\n", k, h[k] | "sort"
    close("sort")
    printf "  pauses (> 6)  %d\n", pauses
    printf "show times of intervals above 1.5 slots:%s\n", late
  }' "$log"
