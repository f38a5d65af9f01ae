#!/usr/bin/env bash
# Installs the Debian packages that building and running `orvane` need (`make run`, `make deb`);
# the test, benchmark and check tools come with scripts/deps-test.sh (`make test`).
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libcairo2-dev libpng-dev libsdl2-dev libx11-dev libxext-dev libcli11-dev
  ffmpeg      # `make run` without a display renders a video
  x11-utils   # xdpyinfo: `make run` asks whether the display works
  file        # CPack reads it to find the binaries dpkg-shlibdeps must scan (`make deb`)
)

source "$(dirname "$0")/install_missing.sh"
install_missing deps
