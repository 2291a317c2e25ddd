#!/usr/bin/env bash
# Start-up time, memory and idle CPU of the game's window, measured from outside the process.
#
#   tools/perf/window_metrics.sh path/to/velmora [runs] [--cache warm|cold|both] [--startup-only]
#
# Runs the given binary (build it first; this script builds nothing) under the current DISPLAY
# with HOME pointing at a fresh temporary folder, so no saved progress or settings are read, and
# prints per run:
#   home          process start to just after the first presented frame of the scene "Main",
#                 whose home screen takes the player's taps from its first frame: the start-up
#                 the player waits through. From the game's own "scene "Main" first presented
#                 after N ms" log line (process start is the kernel's start time of the process,
#                 so loading the libraries counts)
#   first frame   the same for the first frame of all (the start-up scene's, or Main's when the
#                 services are ready within the first frame)
#   rss           VmRSS from /proc/PID/status 10 s after the start
#   cpu           utime+stime from /proc/PID/stat over the 10 s from second 1 to second 11,
#                 as a share of one core (the window sits idle at its 30 fps)
# then asks the game to quit with SIGTERM and checks that it exits with status 0.
# The driver's shader cache: "warm" runs share a cache folder that one unmeasured run fills
# first; "cold" runs each get a fresh one, as a first launch after an install would
# (MESA_SHADER_CACHE_DIR; Mesa's default cache lives under the password database's home, which
# the fresh HOME does not move). The default measures both. --startup-only quits each run as soon
# as the home is presented and leaves out memory and CPU.
# With several runs it also prints the medians. Exits non-zero when a run fails (no home, a
# crash, a hang on SIGTERM or a non-zero exit status); targets missed are only reported.
set -euo pipefail

usage="usage: $0 path/to/velmora [runs] [--cache warm|cold|both] [--startup-only]"
binary=${1:?$usage}
shift
runs=1
if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
caches=(warm cold)
startup_only=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --cache)
      case ${2:-} in
        warm | cold) caches=("$2") ;;
        both) caches=(warm cold) ;;
        *) echo "$usage" >&2; exit 2 ;;
      esac
      shift 2 ;;
    --startup-only) startup_only=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[[ -x $binary ]] || { echo "not an executable: $binary" >&2; exit 2; }
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set; start Xvfb and export DISPLAY" >&2; exit 2; }

readonly kHomeWarmTargetMs=200 kHomeColdTargetMs=300 kRssTargetMb=80 kCpuTargetPercent=25
readonly kRssAt=10 kCpuFrom=1 kCpuTo=11
source "$(dirname "$0")/game_process.sh" metrics
# Seconds (fractional) since the run started.
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
sleep_until() {  # sleep_until START SECONDS
  local left
  left=$(awk -v a="$1" -v s="$2" -v b="$(now)" 'BEGIN { d = a + s - b; printf "%.3f", (d > 0 ? d : 0) }')
  sleep "$left"
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

failed=0

# One run: prints its line and sets home_ms, first_ms, rss_mb, cpu_percent.
measure() {  # measure LABEL SHADER_CACHE_DIR
  local label=$1 cache=$2 home="$workdir/home-$1" log="$workdir/log-$1.txt" start line status
  mkdir -p "$home"
  : >"$log"  # exists before the game starts, so polling it never races the redirection
  start=$(now)
  # XDG_DATA_HOME would take the data folder out of the fresh HOME.
  env -u XDG_DATA_HOME HOME="$home" MESA_SHADER_CACHE_DIR="$cache" "$binary" >"$log" 2>&1 &
  pid=$!

  home_ms= first_ms= rss_mb=- cpu_percent=-
  while [[ -z $home_ms ]]; do
    home_ms=$(sed -n 's/.*scene "Main" first presented after \([0-9]*\) ms.*/\1/p' "$log" | head -n1 || true)
    [[ -n $home_ms ]] && break
    if ! alive; then
      echo "$label: the game ended before presenting its home; its log:" >&2
      cat "$log" >&2
      exit 1
    fi
    if awk -v t="$(since "$start")" 'BEGIN { exit !(t > 10) }'; then
      echo "$label: no home presented within 10 s; its log:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.02
  done
  first_ms=$(sed -n 's/.*first frame presented after \([0-9]*\) ms.*/\1/p' "$log" | head -n1 || true)

  if [[ $startup_only == 0 ]]; then
    local cpu_a cpu_b wall_a wall_b rss_kb
    sleep_until "$start" "$kCpuFrom"
    alive || { echo "$label: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
    cpu_a=$(cpu_ticks "$pid")
    wall_a=$(now)

    sleep_until "$start" "$kRssAt"
    alive || { echo "$label: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
    rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

    sleep_until "$start" "$kCpuTo"
    alive || { echo "$label: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
    cpu_b=$(cpu_ticks "$pid")
    wall_b=$(now)
    cpu_percent=$(awk -v a="$cpu_a" -v b="$cpu_b" -v t="$ticks" -v w0="$wall_a" -v w1="$wall_b" \
      'BEGIN { printf "%.1f", 100 * (b - a) / t / (w1 - w0) }')
    rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  fi

  # Quit as the desktop would; the game sends its quit event and must end with status 0 soon.
  kill -TERM "$pid"
  status=
  for _ in $(seq 1 100); do
    if ! alive; then
      set +e
      wait "$pid"
      status=$?
      set -e
      break
    fi
    sleep 0.05
  done
  if [[ -z $status ]]; then
    echo "$label: still running 5 s after SIGTERM; killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=timeout
  fi
  pid=

  printf '%s: home %s ms (first frame %s ms), rss %s MB, cpu %s %% of one core, exit status %s\n' \
    "$label" "$home_ms" "$first_ms" "$rss_mb" "$cpu_percent" "$status"
  if [[ $status != 0 ]]; then
    failed=1
    echo "$label: the game's log:" >&2
    cat "$log" >&2
  fi
}

verdict() {  # verdict VALUE TARGET
  awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "within" : "OVER") }'
}

for cache_kind in "${caches[@]}"; do
  homes=() first_frames=() rss_values=() cpu_values=()
  if [[ $cache_kind == warm ]]; then
    # Filled by a run that is not counted, as any launch after the first finds it.
    measure "warm-up (not counted)" "$workdir/mesa-warm" >/dev/null
  fi
  for ((run = 1; run <= runs; ++run)); do
    cache="$workdir/mesa-warm"
    [[ $cache_kind == cold ]] && cache="$workdir/mesa-cold-$run"
    measure "$cache_kind run $run" "$cache"
    homes+=("$home_ms") first_frames+=("$first_ms") rss_values+=("$rss_mb") cpu_values+=("$cpu_percent")
  done
  target=$kHomeWarmTargetMs
  [[ $cache_kind == cold ]] && target=$kHomeColdTargetMs
  m_home=$(printf '%s\n' "${homes[@]}" | median)
  m_first=$(printf '%s\n' "${first_frames[@]}" | median)
  label=$([[ $runs -gt 1 ]] && echo "median of $runs runs" || echo "one run")
  echo "== $cache_kind shader cache, $label"
  printf 'home presented:         %s ms   (target <= %d ms: %s)\n' "$m_home" "$target" "$(verdict "$m_home" "$target")"
  printf 'first frame presented:  %s ms\n' "$m_first"
  if [[ $startup_only == 0 ]]; then
    m_rss=$(printf '%s\n' "${rss_values[@]}" | median)
    m_cpu=$(printf '%s\n' "${cpu_values[@]}" | median)
    printf 'resident memory at %ds:  %s MB   (target <= %d MB: %s)\n' "$kRssAt" "$m_rss" "$kRssTargetMb" "$(verdict "$m_rss" "$kRssTargetMb")"
    printf 'idle cpu, %d-%ds:        %s %%    (target <= %d %%: %s)\n' "$kCpuFrom" "$kCpuTo" "$m_cpu" "$kCpuTargetPercent" "$(verdict "$m_cpu" "$kCpuTargetPercent")"
  fi
done
if [[ $failed != 0 ]]; then
  echo "FAILED: a run did not exit with status 0" >&2
  exit 1
fi
echo "exit status 0 on SIGTERM in every run"
