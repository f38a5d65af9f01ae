#!/usr/bin/env bash
# `make run`: shows Orvane the best way this machine allows.
set -euo pipefail
orvane=$1
mkdir -p out
"$orvane" still --out out/orvane.png
echo "orvane: wrote out/orvane.png"
