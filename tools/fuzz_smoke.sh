#!/usr/bin/env bash
# Short bounded fuzz pass: builds every fuzz/*.cpp target with clang (libFuzzer, ASan, UBSan)
# in build/fuzz and runs each on a copy of its seed corpus fuzz/corpus/<name without fuzz_>/
# for a fixed number of inputs from a fixed seed, so that every run of ./test tries the same
# inputs (a red run can be repeated), with a time cap per target as a guard. Exits non-zero when
# a target crashes, hangs, leaks or fails to build.
#   tools/fuzz_smoke.sh [INPUTS_PER_TARGET]   (default 3000; $STRAINBREAKER_FUZZ_BUILD: build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

per_target=${1:-3000}
seconds_cap=20
build=${STRAINBREAKER_FUZZ_BUILD:-build/fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSTRAINBREAKER_FUZZ=ON -DSTRAINBREAKER_TESTS=OFF >/dev/null

targets=()
for source in fuzz/*.cpp; do
  [ -e "$source" ] || continue
  targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz smoke: no fuzz targets"
  exit 0
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/${target#fuzz_}"
  mkdir -p "$work/$target"
  # A copy: new inputs found during the pass must not land in the repository.
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/$target/"
  echo "fuzz smoke: $target, ${per_target} inputs"
  # TMPDIR: the targets' temporary folders go with $work even when a target crashes.
  if ! TMPDIR="$work" "$build/$target" -seed=1 -runs="$per_target" -max_total_time="$seconds_cap" \
      -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz smoke: $target FAILED; its log ends:" >&2
    tail -n 40 "$work/$target.log" >&2
    mkdir -p "$build/crashes"
    cp "$work/$target"-* "$build/crashes/" 2>/dev/null || true
    failed=1
  else
    grep -E "^stat::number_of_executed_units" "$work/$target.log" || true
  fi
done
exit "$failed"
