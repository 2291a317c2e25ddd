#!/usr/bin/env bash
# Start-up time, memory and idle CPU of the game's window, measured from outside the process.
#
#   tools/perf/window_metrics.sh path/to/velmora [runs]
#
# Runs the given binary (build it first; this script builds nothing) under the current DISPLAY
# with HOME pointing at a fresh temporary folder, so no saved progress or settings are read, and
# prints per run:
#   first frame   process start to just after the first presented frame, from the game's own
#                 "first frame presented after N ms" log line (process start is the kernel's
#                 start time of the process, so loading the libraries counts)
#   rss           VmRSS from /proc/PID/status 10 s after the start
#   cpu           utime+stime from /proc/PID/stat over the 10 s from second 1 to second 11,
#                 as a share of one core (the window sits idle at its 30 fps)
# then asks the game to quit with SIGTERM and checks that it exits with status 0.
# With several runs it also prints the medians. Exits non-zero when a run fails (no first frame,
# a crash, a hang on SIGTERM or a non-zero exit status); targets missed are only reported.
set -euo pipefail

binary=${1:?usage: $0 path/to/velmora [runs]}
runs=${2:-1}
[[ -x $binary ]] || { echo "not an executable: $binary" >&2; exit 2; }
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set; start Xvfb and export DISPLAY" >&2; exit 2; }

readonly kFirstFrameTargetMs=300 kRssTargetMb=80 kCpuTargetPercent=25
readonly kRssAt=10 kCpuFrom=1 kCpuTo=11
ticks=$(getconf CLK_TCK)

workdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-metrics.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$workdir"
}
trap cleanup EXIT

now() { date +%s.%N; }
# Seconds (fractional) since the run started.
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
sleep_until() {  # sleep_until START SECONDS
  local left
  left=$(awk -v a="$1" -v s="$2" -v b="$(now)" 'BEGIN { d = a + s - b; printf "%.3f", (d > 0 ? d : 0) }')
  sleep "$left"
}
# utime+stime in clock ticks; the fields are counted after the command name's closing ')'.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}
alive() { kill -0 "$pid" 2>/dev/null; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

first_frames=() rss_values=() cpu_values=()
failed=0

for ((run = 1; run <= runs; ++run)); do
  home="$workdir/home-$run"
  log="$workdir/log-$run.txt"
  mkdir -p "$home"
  : >"$log"  # exists before the game starts, so polling it never races the redirection
  start=$(now)
  # XDG_DATA_HOME would take the data folder out of the fresh HOME.
  env -u XDG_DATA_HOME HOME="$home" "$binary" >"$log" 2>&1 &
  pid=$!

  first_ms=
  while [[ -z $first_ms ]]; do
    first_ms=$(sed -n 's/.*first frame presented after \([0-9]*\) ms.*/\1/p' "$log" | head -n1 || true)
    [[ -n $first_ms ]] && break
    if ! alive; then
      echo "run $run: the game ended before presenting a frame; its log:" >&2
      cat "$log" >&2
      exit 1
    fi
    if awk -v t="$(since "$start")" 'BEGIN { exit !(t > 10) }'; then
      echo "run $run: no first frame logged within 10 s; its log:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.02
  done

  sleep_until "$start" "$kCpuFrom"
  alive || { echo "run $run: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
  cpu_a=$(cpu_ticks "$pid")
  wall_a=$(now)

  sleep_until "$start" "$kRssAt"
  alive || { echo "run $run: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
  rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

  sleep_until "$start" "$kCpuTo"
  alive || { echo "run $run: the game died; its log:" >&2; cat "$log" >&2; exit 1; }
  cpu_b=$(cpu_ticks "$pid")
  wall_b=$(now)
  cpu_percent=$(awk -v a="$cpu_a" -v b="$cpu_b" -v t="$ticks" -v w0="$wall_a" -v w1="$wall_b" \
    'BEGIN { printf "%.1f", 100 * (b - a) / t / (w1 - w0) }')
  rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')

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
    echo "run $run: still running 5 s after SIGTERM; killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=timeout
  fi
  pid=

  printf 'run %d: first frame %s ms, rss %s MB, cpu %s %% of one core, exit status %s\n' \
    "$run" "$first_ms" "$rss_mb" "$cpu_percent" "$status"
  if [[ $status != 0 ]]; then
    failed=1
    echo "run $run: the game's log:" >&2
    cat "$log" >&2
  fi
  first_frames+=("$first_ms") rss_values+=("$rss_mb") cpu_values+=("$cpu_percent")
done

verdict() {  # verdict VALUE TARGET
  awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "within" : "OVER") }'
}
m_first=$(printf '%s\n' "${first_frames[@]}" | median)
m_rss=$(printf '%s\n' "${rss_values[@]}" | median)
m_cpu=$(printf '%s\n' "${cpu_values[@]}" | median)
label=$([[ $runs -gt 1 ]] && echo "median of $runs runs" || echo "one run")
echo "== $label"
printf 'first frame presented: %s ms   (target <= %d ms: %s)\n' "$m_first" "$kFirstFrameTargetMs" "$(verdict "$m_first" "$kFirstFrameTargetMs")"
printf 'resident memory at %ds:  %s MB   (target <= %d MB: %s)\n' "$kRssAt" "$m_rss" "$kRssTargetMb" "$(verdict "$m_rss" "$kRssTargetMb")"
printf 'idle cpu, %d-%ds:       %s %%    (target <= %d %%: %s)\n' "$kCpuFrom" "$kCpuTo" "$m_cpu" "$kCpuTargetPercent" "$(verdict "$m_cpu" "$kCpuTargetPercent")"
if [[ $failed != 0 ]]; then
  echo "FAILED: a run did not exit with status 0" >&2
  exit 1
fi
echo "exit status 0 on SIGTERM in every run"
