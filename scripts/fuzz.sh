#!/usr/bin/env bash
# Coverage-guided run of every fuzz target (libFuzzer with ASan and UBSan, Debian's clang), all at
# once, each from its seeds in fuzz/seeds/<name>/ plus what earlier runs found (build-fuzz/corpus/).
# Usage: scripts/fuzz.sh [SECONDS]   (default 45 each). Fails if any target crashes, leaks or hangs
# (one input running over a minute); the failing input is left in build-fuzz/fuzz-run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
build=$("$root/scripts/setup.sh" --fuzz | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
out="$build/fuzz-run"
rm -rf "$out"
mkdir -p "$out"

names=()
pids=()
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$root/fuzz/seeds/$name" ] && dirs+=("$root/fuzz/seeds/$name")
  "$bin" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$name-" "${dirs[@]}" >"$out/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build/fuzz" >&2
  exit 1
fi

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $name ok (${runs:-?} runs)"
  else
    echo "fuzz: $name FAILED, log $out/$name.log:" >&2
    tail -n 60 "$out/$name.log" >&2
    failed=1
  fi
done
exit $failed
