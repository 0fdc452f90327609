#!/usr/bin/env bash
# The window's frame rate on the software renderer (Mesa's llvmpipe under Xvfb) at 1280 x 720
# during the heaviest wave: the console script tools/load/heavy-wave.qvs sets it up, the game
# runs 30 s into the wave, then `perf` times 10 s of shown frames (step, rendering and present,
# frame to frame). Prints the perf line and the frames a second it means; with a FILE, a
# screenshot of the wave at its height goes there.
#   tools/load/window_fps.sh [BUILD_DIR] [SCREENSHOT.png]     (BUILD_DIR: build-rel)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build-rel}"
shot="${2:-}"
binary="$build/quorvale"
[[ -x "$binary" ]] || { echo "no game binary at $binary (build it: cmake --build $build --target quorvale)" >&2; exit 66; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 69; }
[[ -z "$shot" || -d "$(dirname "$shot")" ]] || { echo "no folder for the screenshot $shot" >&2; exit 73; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
    cat "$here/heavy-wave.qvs"
    echo "seconds 30"
    echo "perf reset"
    echo "seconds 10"
    echo "perf"
    echo "count EnemyController"
    [[ -n "$shot" ]] && echo "screenshot \"$shot\""
    echo "quit"
} > "$work/script.qvs"

LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$binary" --script "$work/script.qvs" --seed 0 --scene MainScene --window 1280x720 --data-dir "$work/data" \
    > "$work/answers" 2> "$work/log" || { tail -20 "$work/log" >&2; exit 1; }

if grep -q '^error' "$work/answers"; then
    echo "the script was refused:" >&2
    grep '^error' "$work/answers" >&2
    exit 1
fi
perf="$(grep '^ok frames ' "$work/answers" | tail -1)"
crowd="$(grep -A1 '^ok frames ' "$work/answers" | tail -1)"
echo "$perf (monsters on the island: ${crowd#ok })"
read -r _ _ frames _ p50 _ p90 _ p99 _ max <<< "$perf"
awk -v f="$frames" -v a="$p50" -v c="$p99" 'BEGIN {
    printf "frames a second at 1280x720: %.1f at the median frame, %.1f at the 99th percentile (%d frames)\n", 1000 / a, 1000 / c, f }'
