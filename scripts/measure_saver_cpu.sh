#!/usr/bin/env bash
# Whole-saver CPU under Xvfb: each contender draws on the root window of a fresh Xvfb for a
# fixed time, and its CPU is the utime + stime (from /proc/PID/stat) of the hack process plus
# the X server's over that time, since the server's share (shared-memory puts, copies) is
# part of what a saver costs. Runs are interleaved (A B C, A B C, ...) so a busy shared
# machine hurts every contender alike; the medians and their ratios to the first are printed.
#
# Usage: scripts/measure_saver_cpu.sh [-s SECONDS] [-r RUNS] [-g WxH] [NAME=COMMAND ...]
# Without contenders: build/app/orvane -root -seed 1 against XScreenSaver's abstractile and
# truchet (Debian's xscreensaver-data and xscreensaver-data-extra, in
# /usr/libexec/xscreensaver/). Needs Xvfb.
set -euo pipefail

seconds=60 runs=3 geometry=1920x1080
while getopts "s:r:g:" opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    g) geometry=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

here=$(cd "$(dirname "$0")/.." && pwd)
contenders=("$@")
if [ ${#contenders[@]} -eq 0 ]; then
  contenders=("orvane=$here/build/app/orvane -root -seed 1"
              "abstractile=/usr/libexec/xscreensaver/abstractile -root"
              "truchet=/usr/libexec/xscreensaver/truchet -root")
fi
command -v Xvfb >/dev/null || { echo "measure_saver_cpu: Xvfb is not installed" >&2; exit 1; }
ticks=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks (fields 14 and 15; the name in field 2 may
# hold spaces, so count from the closing parenthesis).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# One run: prints the CPU seconds of hack + server over the run.
measure() {
  local command=$1 display=":$((90 + RANDOM % 800))"
  Xvfb "$display" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
  local server=$!
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  local server_before hack hack_ticks server_after
  server_before=$(cpu_ticks "$server")
  # shellcheck disable=SC2086 # the command is split into words on purpose
  DISPLAY=$display XSCREENSAVER_WINDOW= $command >/dev/null 2>&1 &
  hack=$!
  sleep "$seconds"
  hack_ticks=$(cpu_ticks "$hack")
  server_after=$(cpu_ticks "$server")
  kill "$hack" "$server" 2>/dev/null || true
  wait "$hack" "$server" 2>/dev/null || true
  awk -v h="$hack_ticks" -v s="$((server_after - server_before))" -v t="$ticks" \
    'BEGIN { printf "%.2f %.2f\n", h / t, s / t }'
}

declare -A totals
names=()
for c in "${contenders[@]}"; do
  names+=("${c%%=*}")
  # A missing program would only show as a process gone before its CPU was read.
  program=${c#*=}
  program=${program%% *}
  command -v "$program" >/dev/null ||
    { echo "measure_saver_cpu: ${c%%=*}: cannot run '$program'" >&2; exit 1; }
done
for run in $(seq "$runs"); do
  for c in "${contenders[@]}"; do
    name=${c%%=*}
    read -r hack server < <(measure "${c#*=}")
    total=$(awk -v h="$hack" -v s="$server" 'BEGIN { printf "%.2f", h + s }')
    totals[$name]="${totals[$name]:-} $total"
    printf "run %d  %-12s hack %6.2f s  X %6.2f s  total %6.2f s = %5.1f %% of a core\n" \
      "$run" "$name" "$hack" "$server" "$total" \
      "$(awk -v t="$total" -v s="$seconds" 'BEGIN { print 100 * t / s }')"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
first=$(echo "${totals[${names[0]}]}" | median)
echo "median over $runs runs of ${seconds} s at $geometry (hack + X server CPU):"
for name in "${names[@]}"; do
  m=$(echo "${totals[$name]}" | median)
  awk -v n="$name" -v m="$m" -v s="$seconds" -v f="$first" -v first="${names[0]}" 'BEGIN {
    printf "  %-12s %6.2f s  %5.1f %% of a core  %s / %s = %.2f\n", n, m, 100 * m / s, n, first,
      (f > 0 ? m / f : 0) }'
done
