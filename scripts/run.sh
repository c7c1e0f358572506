#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a document (by default
# the bundled sample).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tessary tessary-cli

doc="${1:-samples/example.tyx}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: showing the document through tessary-cli instead."
  build/cli/tessary-cli check "$doc"
  exec build/cli/tessary-cli dump "$doc"
fi
exec build/app/tessary "$doc"
