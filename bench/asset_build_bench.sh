#!/usr/bin/env bash
# Times the content build into scratch trees: the whole build from scratch, the racing content
# alone from scratch (its levels, scenery, controls and engine loops), and a rebuild of the whole
# tree with nothing changed.
#   bench/asset_build_bench.sh [BUILD_DIR] [JOBS]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$repo/build}"
jobs="${2:-8}"
tool="$build/tools/assetgen/assetgen"
[ -x "$tool" ] || { echo "no $tool: build the 'assetgen' target first" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
run() { "$tool" --content "$1" --out "$2/resources" --jobs "$jobs" 2>&1 | tail -1; }
now() { date +%s.%N; }
# The racing recipes alone, copied (the build does not follow folder links), so nothing else is
# built beside them.
mkdir -p "$scratch/racing-content/sounds"
cp -r "$repo/content/racing" "$scratch/racing-content/racing"
cp "$repo/content/sounds/engines.sounds.json" "$scratch/racing-content/sounds/"

t0=$(now); run "$repo/content" "$scratch/all"; t1=$(now); run "$repo/content" "$scratch/all"; t2=$(now)
run "$scratch/racing-content" "$scratch/racing"; t3=$(now)
printf 'whole build from scratch, %s jobs: %.2f s\n' "$jobs" "$(echo "$t1 - $t0" | bc)"
printf 'racing content alone:             %.2f s\n' "$(echo "$t3 - $t2" | bc)"
printf 'nothing changed:                  %.2f s\n' "$(echo "$t2 - $t1" | bc)"
