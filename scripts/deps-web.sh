#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need: clang for wasm32-wasi
# (WASI's libc and libc++, the compiler runtime, lld) and Chromium for the headless tests
# (with pdftoppm, which shows a PDF still for the same comparison).
# Idempotent: does nothing when every package is already present.
set -euo pipefail

source "$(dirname "$0")/install_missing.sh"

packages=(
  clang lld wasi-libc libc++-dev-wasm32 "$(clang_runtime_package -wasm32)"
  nodejs chromium
  poppler-utils  # pdftoppm: the PDF still shown beside the PNG still
)
install_missing deps-web
