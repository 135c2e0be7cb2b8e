#!/usr/bin/env bash
# Runs every benchmark program built into BUILD_DIR/bench (default: build).
set -euo pipefail
build="${1:-build}"
dir="$build/bench"
if [ ! -d "$dir" ]; then
  echo "No benchmarks in $dir: build first (make build)." >&2
  exit 1
fi
found=0
for exe in "$dir"/*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  found=1
  echo "== $(basename "$exe")"
  "$exe"
done
if [ "$found" -eq 0 ]; then
  echo "No benchmark programs found in $dir." >&2
  exit 1
fi
