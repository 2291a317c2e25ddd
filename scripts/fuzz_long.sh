#!/usr/bin/env bash
# Long fuzz runs: every target of the fuzz preset for SECONDS each (default 600), at most JOBS
# at a time (default 6), each from its seeds plus what earlier runs found (build/fuzz/long/<name>/).
# Prints per target: executions, coverage (edges) and features, crashes/hangs/out-of-memory
# inputs found, sanitizer reports and peak resident memory. Exit status 1 when any target failed.
#   scripts/fuzz_long.sh [SECONDS] [JOBS] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-6}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(save_file preferences stage catalogue car_materials power_ups save_settings service_settings font device_id)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
out=build/fuzz/long
mkdir -p "$out"

run() {
  local name=$1
  mkdir -p "$out/$name" "$out/$name-artifacts"
  # -timeout: an input taking over a second is a hang; -malloc_limit_mb: no single input may ask
  # for more than 64 MB at once; -rss_limit_mb bounds the whole process.
  ./build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=64 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="fuzz/dict/$name.dict" -artifact_prefix="$out/$name-artifacts/" \
    "$out/$name" "fuzz/corpus/$name" >"$out/$name.log" 2>&1 || true
}
export -f run
export out seconds
# Scratch files on a memory file system when there is one: the loaders' writes are flushed to the
# device (fsync), which would otherwise set the pace. A smaller ASan quarantine keeps the resident
# figures about the inputs rather than about freed memory held for use-after-free checks.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'

status=0
printf '%-17s %12s %8s %8s %8s %9s %9s\n' target executions coverage features crashes reports peak_rss
for name in "${targets[@]}"; do
  log="$out/$name.log"
  execs=$(awk '/stat::number_of_executed_units:/ {print $2}' "$log" | tail -1)
  rss=$(awk '/stat::peak_rss_mb:/ {print $2}' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  found=$(find "$out/$name-artifacts" -type f | wc -l)
  reports=$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" || true)
  printf '%-17s %12s %8s %8s %8s %9s %7s MB\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found" "$reports" "${rss:-?}"
  if [ "$found" -ne 0 ] || [ "$reports" -ne 0 ] || [ -z "$execs" ]; then status=1; fi
done
exit $status
