#!/usr/bin/env bash
# Two builds of a hack side by side: both draw at once, each on the root window of its own fresh
# Xvfb, for the same seconds, and each run's CPU (hack + its server, utime + stime from
# /proc/PID/stat) gives one paired ratio B / A. The servers swap between runs, so neither
# contender keeps the first or the second one.
#
# Why pairs: on a shared machine the same binary's CPU over a minute spreads by up to 30 % from
# run to run (scripts/measure_saver_cpu.sh runs contenders one after another), while two runs
# at once meet the same load; their ratio spread about 10 % here. So this tells whether a change
# helps; measure_saver_cpu.sh gives the figures against other hacks.
#
# Usage: scripts/compare_saver_cpu.sh [-s SECONDS] [-r RUNS] [-g WxH] 'COMMAND A' 'COMMAND B'
# Needs Xvfb. Example:
#   scripts/compare_saver_cpu.sh -g 3840x2160 'old/orvane -root -seed 1' 'build/app/orvane -root -seed 1'
set -euo pipefail

seconds=60 runs=5 geometry=1920x1080
while getopts "s:r:g:" opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    g) geometry=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then sed -n '2,14p' "$0" >&2; exit 2; fi
commands=("$1" "$2")
command -v Xvfb >/dev/null || { echo "compare_saver_cpu: Xvfb is not installed" >&2; exit 1; }
for c in "${commands[@]}"; do
  program=${c%% *}
  command -v "$program" >/dev/null ||
    { echo "compare_saver_cpu: cannot run '$program'" >&2; exit 1; }
done
ticks=$(getconf CLK_TCK)

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

ratios=""
for run in $(seq "$runs"); do
  displays=() servers=()
  for _ in 0 1; do
    display=":$((90 + RANDOM % 800))"
    while [ -e "/tmp/.X${display#:}-lock" ]; do display=":$((90 + RANDOM % 800))"; done
    Xvfb "$display" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
    servers+=($!) displays+=("$display")
    pids+=($!)
  done
  for d in "${displays[@]}"; do
    for _ in $(seq 50); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  done
  # Odd runs give A the first server, even runs the second.
  order=(0 1)
  [ $((run % 2)) -eq 0 ] && order=(1 0)
  before=() hacks=()
  for i in 0 1; do
    s=${order[$i]}
    before+=("$(cpu_ticks "${servers[$s]}")")
    # shellcheck disable=SC2086 # the command is split into words on purpose
    DISPLAY=${displays[$s]} XSCREENSAVER_WINDOW='' ${commands[$i]} >/dev/null 2>&1 &
    hacks+=($!)
    pids+=($!)
  done
  sleep "$seconds"
  totals=()
  for i in 0 1; do
    s=${order[$i]}
    hack=$(cpu_ticks "${hacks[$i]}")
    server=$(($(cpu_ticks "${servers[$s]}") - ${before[$i]}))
    totals+=("$(awk -v h="$hack" -v s="$server" -v t="$ticks" 'BEGIN { printf "%.2f", (h + s) / t }')")
  done
  kill "${hacks[@]}" "${servers[@]}" 2>/dev/null || true
  wait "${hacks[@]}" "${servers[@]}" 2>/dev/null || true
  pids=()
  ratio=$(awk -v a="${totals[0]}" -v b="${totals[1]}" 'BEGIN { printf "%.3f", (a > 0 ? b / a : 0) }')
  ratios="$ratios $ratio"
  printf "run %d  A %6.2f s  B %6.2f s  B / A = %s\n" "$run" "${totals[0]}" "${totals[1]}" "$ratio"
done
median=$(echo "$ratios" | tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median B / A over $runs paired runs of ${seconds} s at $geometry (hack + X server CPU): $median"
