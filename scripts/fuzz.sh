#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang and libFuzzer, under the address and
# undefined-behaviour sanitizers, in build-fuzz/, and runs each on its seed corpus.
#
#   scripts/fuzz.sh [TARGET|all] [RUNS]      TARGET: value, console, scene or store; RUNS: inputs each (1000000)
#
# Environment: FUZZ_SECONDS caps each run's time (1800), FUZZ_JOBS the build's jobs (4), FUZZ_FLAGS adds
# libFuzzer flags (e.g. "-fork=2 -ignore_crashes=1" to go on after a crash). New inputs that reach
# new code collect in build-fuzz/fuzz-runs/TARGET/corpus, failing ones in .../crashes.
# Needs the packages clang and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
all_targets=(value console scene store)
target=${1:-all}
runs=${2:-1000000}
seconds=${FUZZ_SECONDS:-1800}

if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
elif [[ " ${all_targets[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "fuzz: unknown target '$target' (one of: ${all_targets[*]}, all)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz: needs clang: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DQUORVALE_FUZZ=ON -DQUORVALE_SANITIZE=address,undefined
cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${targets[@]/#/fuzz_}"

# The scene and store targets write their input to files: memory is faster than a disk where there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=()
for t in "${targets[@]}"; do
  work=$repo/build-fuzz/fuzz-runs/$t
  mkdir -p "$work/corpus" "$work/crashes"
  dict=()
  if [ -f "fuzz/$t.dict" ]; then dict=(-dict="$repo/fuzz/$t.dict"); fi
  echo "== fuzz $t: $runs inputs at most, $seconds s at most"
  before=$(find "$work/crashes" -type f | wc -l)
  # The first corpus folder takes what the run finds; the seeds are only read.
  # shellcheck disable=SC2086
  status=0
  (cd "$work" && "$repo/build-fuzz/fuzz/fuzz_$t" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/crashes/" "${dict[@]}" ${FUZZ_FLAGS:-} \
    "$work/corpus" "$repo/fuzz/corpus/$t") || status=$?
  # With -ignore_crashes the run ends well whatever it found: the new files tell.
  if [ "$status" -ne 0 ] || [ "$(find "$work/crashes" -type f | wc -l)" -gt "$before" ]; then failed+=("$t"); fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failing inputs found by: ${failed[*]} (see build-fuzz/fuzz-runs/*/crashes)" >&2
  exit 1
fi
echo "fuzz: ${targets[*]}: nothing found"
