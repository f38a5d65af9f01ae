#!/usr/bin/env bash
# `make run`: shows Orvane the best way this machine allows. With a working display, the
# window (Esc or q quits); without one, the first 45 seconds rendered to out/orvane.mp4, or
# to PNG frames in out/orvane-frames/ when ffmpeg is missing.
set -euo pipefail
orvane=$1

display_works() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
  if [ -z "${DISPLAY:-}" ]; then return 1; fi
  if command -v xdpyinfo >/dev/null 2>&1; then xdpyinfo >/dev/null 2>&1; else return 0; fi
}

if display_works; then
  echo "orvane: opening a window on ${WAYLAND_DISPLAY:-$DISPLAY} (Esc or q quits)" >&2
  exec "$orvane" run
fi

mkdir -p out
if command -v ffmpeg >/dev/null 2>&1; then
  echo "orvane: no display; rendering the first 45 s to out/orvane.mp4" >&2
  "$orvane" render --seconds 45 --out out/orvane.mp4
  echo "orvane: wrote out/orvane.mp4"
else
  echo "orvane: no display and no ffmpeg; rendering the first 45 s as PNG frames" >&2
  "$orvane" render --seconds 45 --out out/orvane-frames
  echo "orvane: wrote out/orvane-frames/frame-00000.png ... frame-01349.png (30 per second)"
fi
