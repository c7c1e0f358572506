#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a document (by default
# the bundled sample). Until the window program lands this shows the document through
# tessary-cli.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tessary-cli

doc="${1:-samples/example.tyx}"
build/cli/tessary-cli check "$doc"
build/cli/tessary-cli dump "$doc"
