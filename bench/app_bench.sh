#!/usr/bin/env bash
# The whole app from outside, as a person runs it: the RelWithDebInfo binary and its --stats
# figures (engine/core/run_figures.h).
#   - start-up: ten cold starts (a new process on fresh folders) to the home screen's first frame;
#   - memory: resident (anonymous and file-backed apart), heap and texture bytes on the settled
#     home screen, then back home after every scene of bench/app_bench_walk.txt, where the live
#     textures and their bytes must equal the first home figures;
#   - idle: the real loop in a window under Xvfb on the settled home screen for IDLE_SECONDS
#     (default 30), music on and off, as CPU share of one core, wake-ups a second of the main
#     thread, frames stepped and frames drawn. Sound goes to OpenAL's null device, which mixes in
#     real time like a sound card. Frames in the idle window are those of a run that settles and
#     idles less those of a run that only settles.
# Writes a table and BUILD_DIR/bench-output/app_bench.json. Nothing here passes or fails on time;
# only a walk that does not arrive, or textures that differ back home, make it exit non-zero.
#   bench/app_bench.sh [BUILD_DIR]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
app="$build/toygarage"
idle="${IDLE_SECONDS:-30}"
settle="${SETTLE_SECONDS:-8}"  # the music fades in over 5 s and asks for every frame meanwhile
[ -x "$app" ] || { echo "no $app: build the 'toygarage' target first" >&2; exit 1; }
for tool in Xvfb jq; do
  command -v "$tool" >/dev/null || { echo "no $tool: run scripts/install-deps" >&2; exit 1; }
done
out="$build/bench-output"
mkdir -p "$out"
scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export LC_ALL=C ALSOFT_DRIVERS=null
unset SDL_VIDEODRIVER

# A run of the app on its own folders under the scratch folder (kept between runs of one name).
app_in() { local name="$1"; shift; "$app" --data-dir "$scratch/$name/data" --cache-dir "$scratch/$name/cache" "$@"; }
ms_now() { date +%s%3N; }

# ---- start-up ----
starts=()
for i in $(seq 1 10); do
  rm -rf "${scratch:?}/cold"
  t0=$(ms_now)
  app_in cold --headless --stats "$scratch/cold.json" 2>/dev/null
  t1=$(ms_now)
  starts+=("$(jq -c --argjson wall $((t1 - t0)) '{firstFrameMs, wallMs: $wall, peakResidentBytes}' "$scratch/cold.json")")
done
startup_json="$(printf '%s\n' "${starts[@]}" | jq -s '.')"

# ---- memory through the walk (headless: offscreen GL, as the tests run) ----
app_in walk --script "$repo/bench/app_bench_walk.txt" --out "$scratch/walk-out" 2>"$scratch/walk.log" || {
  echo "the walk did not arrive:" >&2
  tail -5 "$scratch/walk.log" >&2
  exit 1
}
# Each stats step's figures, in the walk's order.
walk_json="$(for f in $(grep -o '^stats [^ ]*' "$repo/bench/app_bench_walk.txt" | cut -d' ' -f2); do
  jq -c --arg at "$f" '{at: $at, residentBytes, anonymousBytes, fileBytes, heapBytes, pictures,
                        textures: .live.textures, textureBytes: .live.textureBytes, live}' "$scratch/walk-out/$f.json"
done | jq -s '.')"

# ---- idle in a window under Xvfb ----
# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$scratch/display")"

# CPU ns of every thread of a process, and the main thread's voluntary context switches.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$1"/status; }

# Runs the app in the window for settle (+ idle) seconds, ends it as the window manager would
# (SIGTERM becomes a quit event) and leaves its figures in $scratch/NAME.json; with idle, it
# also measures the idle window from outside into $scratch/NAME.idle.
windowed() {
  local name="$1" folders="$2" seconds="$3" pid c0 c1 w0 w1 t0 t1
  "$app" --size 1280x720 --data-dir "$scratch/$folders/data" --cache-dir "$scratch/$folders/cache" \
    --stats "$scratch/$name.json" 2>>"$scratch/$name.log" &
  pid=$!
  sleep "$settle"
  if [ "$seconds" -gt 0 ]; then
    c0=$(cpu_ns "$pid"); w0=$(wakeups "$pid"); t0=$(date +%s%N)
    sleep "$seconds"
    c1=$(cpu_ns "$pid"); w1=$(wakeups "$pid"); t1=$(date +%s%N)
    jq -n --argjson c $((c1 - c0)) --argjson w $((w1 - w0)) --argjson t $((t1 - t0)) \
      '{cpuPercent: (100 * $c / $t), wakeupsPerSecond: ($w * 1e9 / $t)}' >"$scratch/$name.idle"
  fi
  kill -TERM "$pid"
  wait "$pid"
}

# The music switched off in the footer (a saved setting) on one pair of folders.
printf 'wait 1000\ntap 172 453\nwait 300\n' >"$scratch/music-off.txt"
app_in music-off --script "$scratch/music-off.txt" 2>/dev/null
mkdir -p "$scratch/music-on"

idle_json="[]"
for music in on off; do
  windowed "settle-$music" "music-$music" 0
  windowed "idle-$music" "music-$music" "$idle"
  idle_json="$(jq -c --arg music "$music" --slurpfile s "$scratch/settle-$music.json" \
      --slurpfile i "$scratch/idle-$music.json" --slurpfile m "$scratch/idle-$music.idle" \
      '. + [{music: $music, cpuPercent: $m[0].cpuPercent, wakeupsPerSecond: $m[0].wakeupsPerSecond,
             framesStepped: ($i[0].live.framesStepped - $s[0].live.framesStepped),
             framesDrawn: ($i[0].live.framesDrawn - $s[0].live.framesDrawn),
             firstFrameMs: $i[0].firstFrameMs, residentBytes: $i[0].residentBytes,
             anonymousBytes: $i[0].anonymousBytes, fileBytes: $i[0].fileBytes, heapBytes: $i[0].heapBytes,
             peakResidentBytes: $i[0].peakResidentBytes, textureBytes: $i[0].live.textureBytes}]' <<<"$idle_json")"
done

jq -n --argjson startup "$startup_json" --argjson walk "$walk_json" --argjson idle "$idle_json" \
  --argjson seconds "$idle" '{startup: $startup, walk: $walk, idleSeconds: $seconds, idle: $idle}' \
  >"$out/app_bench.json"

# ---- the table ----
j="$out/app_bench.json"
echo "start-up, ten cold starts (headless):"
jq -r '.startup | map(.firstFrameMs) | sort | "  first frame ms from process start: min \(.[0] | round), median \(.[length / 2 | floor] | round), max \(.[-1] | round)"' "$j"
jq -r '.startup | map(.wallMs) | sort | "  whole run to the first frame and out, ms: median \(.[length / 2 | floor])"' "$j"
jq -r '.startup | map(.peakResidentBytes) | max | "  peak resident: \(. / 1048576 | round) MB"' "$j"
echo
echo "memory on the home screen (headless walk), MB and texture count:"
printf '  %-30s %9s %9s %9s %9s %9s %9s\n' at resident anonymous file heap textures pictures
jq -r '.walk[] | [.at, (.residentBytes, .anonymousBytes, .fileBytes, .heapBytes, .textureBytes | . / 1048576 * 10 | round / 10),
                  .textures, .pictures] | @tsv' "$j" |
  while IFS=$'\t' read -r at r a f h t n p; do printf '  %-30s %9s %9s %9s %9s %6s/%-3s %9s\n' "$at" "$r" "$a" "$f" "$h" "$t" "$n" "$p"; done
echo
echo "idle on the home screen in a window under Xvfb, $idle s after $settle s of settling:"
printf '  %-6s %8s %10s %9s %8s %9s %9s %9s %9s %9s\n' music "cpu %" "wakeups/s" stepped drawn resident anonymous file heap textures
jq -r '.idle[] | [.music, (.cpuPercent * 100 | round / 100), (.wakeupsPerSecond * 10 | round / 10), .framesStepped,
                  .framesDrawn, (.residentBytes, .anonymousBytes, .fileBytes, .heapBytes, .textureBytes | . / 1048576 * 10 | round / 10)] | @tsv' "$j" |
  while IFS=$'\t' read -r m c w s d r a f h t; do printf '  %-6s %8s %10s %9s %8s %9s %9s %9s %9s %9s\n' "$m" "$c" "$w" "$s" "$d" "$r" "$a" "$f" "$h" "$t"; done
echo "  live counts that differ from the first home figures (frames left out):"
jq -r '.walk as $w | $w[1:][] | .at as $at | .live | to_entries[]
       | select((.key | startswith("frames") | not) and .value != $w[0].live[.key])
       | "    \($at): \(.key) \($w[0].live[.key]) -> \(.value)"' "$j"
echo
echo "figures: $j"

# Back home, what the home screen holds must be what it held first.
if ! jq -e '.walk as $w | $w[0] as $f | all($w[]; .textureBytes == $f.textureBytes and .textures == $f.textures)' "$j" >/dev/null; then
  echo "back home, the live textures differ from the first home figures:" >&2
  jq -r '.walk as $w | $w[] | select(.textureBytes != $w[0].textureBytes or .textures != $w[0].textures) | "  \(.at): \(.textures) textures, \(.textureBytes) bytes (first: \($w[0].textures), \($w[0].textureBytes))"' "$j" >&2
  exit 1
fi
echo "back home after every scene: the live textures and their bytes equal the first home figures"
