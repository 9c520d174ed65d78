#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for FUZZ_SECONDS (default 60) from its
# seeds (tests/fuzz/seeds/NAME, files of the built resource tree, the inputs that once failed it),
# each input with a 10 s timeout and 2 GB of memory. A finding fails the run; its input is kept
# in tests/fuzz/regressions/NAME/, which the tests replay from then on.
#   FUZZ_TARGETS="json zip"  runs only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
res=$root/out/resources

bash "$root/scripts/install-deps" --fuzz
[ -d "$res" ] || { echo "fuzz: build the resource tree first (make build)" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTG_FUZZ=ON -DTG_BUILD_CONTENT=OFF -DTG_RESOURCE_DIR="$res"
fi
cmake --build "$build" -j "$jobs"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C
export ASAN_OPTIONS=abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Files of the built tree that a target reads in the app, as extra seeds (at most 60 each).
tree_seeds() {
  case "$1" in
    plist|xml) find "$res" -name '*.plist' -size -64k ;;
    json) find "$res" -name '*.json' -size -64k ;;
    layout) find "$res/Assets/Cars/Puzzles" -name '*.json' ;;
    racing_level) find "$res"/Assets/Cars/Games/*/Levels -name '*.json' ;;
    sheet) grep -rl --include='*.json' '"frames"' "$res" ;;
    sound) find "$res" \( -name '*.mp3' -o -name '*.wav' -o -name '*.ogg' \) -size -24k ;;
    zip) find "$root/out/packs" -name '*.zip' -size -700k ;;
  esac 2>/dev/null | sort | head -n 60
}

max_len() {
  case "$1" in
    zip) echo 800000 ;;
    sound) echo 65536 ;;
    startup) echo 32768 ;;
    racing_level) echo 80000 ;;  # the longest shipped level is about 75 kB
    *) echo 16384 ;;
  esac
}

targets=${FUZZ_TARGETS:-$(cd "$root/tests/fuzz" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')}
failed=()
for t in $targets; do
  corpus=$build/corpus/$t extra=$build/tree-seeds/$t findings=$build/findings/$t
  mkdir -p "$corpus" "$extra" "$findings" "$root/tests/fuzz/seeds/$t"
  rm -rf "${findings:?}"/*
  tree_seeds "$t" | while read -r f; do cp "$f" "$extra/$(echo "${f#"$res"/}" | tr '/' '_')"; done
  dirs=("$corpus" "$root/tests/fuzz/seeds/$t" "$extra")
  [ -d "$root/tests/fuzz/regressions/$t" ] && dirs+=("$root/tests/fuzz/regressions/$t")
  echo "fuzz: $t for ${seconds}s"
  if ! "$build/fuzz_$t" "${dirs[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$findings/" >"$build/fuzz-$t.log" 2>&1; then
    failed+=("$t")
    mkdir -p "$root/tests/fuzz/regressions/$t"
    cp "$findings"/* "$root/tests/fuzz/regressions/$t/" 2>/dev/null || true
    tail -n 40 "$build/fuzz-$t.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/fuzz-$t.log" | tr '\n' ' ' || true
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (kept in tests/fuzz/regressions/)" >&2
  exit 1
fi
echo "fuzz: every target clean"
