#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a document (by default
# a copy of the bundled sample in the user's data folder, so that saving changes the copy
# and not the file of the clone; an existing copy is kept as the user left it).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tessary tessary-cli

if [ $# -ge 1 ]; then
  doc="$1"
else
  data="${XDG_DATA_HOME:-$HOME/.local/share}"
  case "$data" in /*) ;; *) data="$HOME/.local/share" ;; esac
  doc="$data/tessary/example.tyx"
  if [ ! -e "$doc" ]; then
    mkdir -p "$data/tessary"
    cp samples/example.tyx "$doc"
    chmod u+w "$doc"
  fi
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: showing the document through tessary-cli instead."
  build/cli/tessary-cli check "$doc"
  exec build/cli/tessary-cli dump "$doc"
fi
exec build/app/tessary "$doc"
