#!/usr/bin/env bash
# Times the content build: from scratch and with nothing changed, into a scratch tree.
#   bench/asset_build_bench.sh [BUILD_DIR] [JOBS]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$repo/build}"
jobs="${2:-8}"
tool="$build/tools/assetgen/assetgen"
[ -x "$tool" ] || { echo "no $tool: build the 'assetgen' target first" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
run() { "$tool" --content "$repo/content" --out "$scratch/resources" --jobs "$jobs" 2>&1 | tail -1; }
t0=$(date +%s.%N); run; t1=$(date +%s.%N); run; t2=$(date +%s.%N)
printf 'from scratch, %s jobs: %.2f s\nnothing changed:      %.2f s\n' "$jobs" "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)"
