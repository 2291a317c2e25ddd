#!/usr/bin/env bash
# CPU of the game's window while cars drive, measured from outside the process.
#
#   tools/perf/drive_metrics.sh path/to/velmora [path/to/other/velmora ...] [--runs N] [--shots DIR]
#
# For each binary (for example this build and one of an older commit, side by side) and each of
# two levels -- level 1 (the first lesson, two cars) and level 9 (the busiest of the catalogue:
# six cars, six spaces, eleven planters) -- runs the game at 540 x 960 under the current DISPLAY
# with HOME at a fresh folder holding a save at that level, taps play, waits for the lot, and
# then taps cars and spaces by xdotool so that cars drive (see the tap lists below). Over each
# drive's window (from the tap on the space, for kDriveSeconds) it reads utime+stime of the whole
# process from /proc/PID/stat, the driver's rasteriser threads included, and reports that drive's
# share of one core. Per binary and level it prints the median and the 99th percentile (with few
# drives: the largest) of the drives' shares over all runs, and the same over the level's idle
# seconds before the first tap, for comparison. --shots DIR saves the window after each drive's
# window (ImageMagick's import), to check that the taps still hit cars and spaces. Needs xdotool.
# Exits non-zero when a run fails.
set -euo pipefail

usage="usage: $0 path/to/velmora [more binaries ...] [--runs N] [--shots DIR]"
binaries=()
runs=3
shots=
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=${2:?$usage}; shift 2 ;;
    --shots) shots=${2:?$usage}; mkdir -p "$shots"; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) binaries+=("$1"); shift ;;
  esac
done
((${#binaries[@]} > 0)) || { echo "$usage" >&2; exit 2; }
for b in "${binaries[@]}"; do [[ -x $b ]] || { echo "not an executable: $b" >&2; exit 2; }; done
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set; start Xvfb and export DISPLAY" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 2; }

readonly kWidth=540 kHeight=960 kDriveSeconds=1.5 kIdleSeconds=2
# Taps in window pixels from the top left at 540 x 960, as pairs "car space": the car at the
# head of the road, then a free space. Level 1 has its lesson's hand: first car A1 to its space,
# then B1 (which has crept up to the head meanwhile) to its own.
readonly level1_taps=("270,550 222,290" "270,550 316,290")
# Level 9: the head car of the middle road to a far space on the left, one on the right, then
# one in the middle; each drive crosses most of the lot.
readonly level9_taps=("230,490 95,255" "230,490 370,255" "230,490 195,320")
source "$(dirname "$0")/game_process.sh" drive
die() {
  echo "$1; the game's log:" >&2
  cat "$workdir/log.txt" >&2
  exit 1
}
tap() {  # tap X,Y
  xdotool mousemove --window "$wid" "${1%,*}" "${1#*,}" click 1
}
# share TICKS_A TICKS_B WALL_A WALL_B: percent of one core.
share() {
  awk -v a="$1" -v b="$2" -v t="$ticks" -v w0="$3" -v w1="$4" 'BEGIN { printf "%.1f\n", 100 * (b - a) / t / (w1 - w0) }'
}
# Over the given seconds from now: prints the process's share of one core.
measure_for() {
  local a b w0 w1
  a=$(cpu_ticks "$pid")
  w0=$(now)
  sleep "$1"
  alive || die "the game died"
  b=$(cpu_ticks "$pid")
  w1=$(now)
  share "$a" "$b" "$w0" "$w1"
}
stats() {  # reads numbers, prints "median M, p99 P (N samples)"
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "no samples"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    i = int(0.99 * NR + 0.999999); if (i < 1) i = 1; if (i > NR) i = NR
    printf "median %5.1f %%, p99 %5.1f %% of one core (%d samples)", m, v[i], NR }'
}

# One run of BINARY on LEVEL: appends drive shares to $workdir/drive and idle shares to $workdir/idle.
run_level() {  # run_level BINARY LEVEL TAP_PAIRS...
  local binary=$1 level=$2 home="$workdir/home" pair shot=0
  shift 2
  rm -rf "$home"
  local data="$home/.local/share/Velmora/Parking"
  mkdir -p "$data"
  if ((level > 1)); then
    printf '{"Level": {"type": "int", "value": %d}, "CompletedLevel": {"type": "int", "value": %d}}\n' \
      "$level" $((level - 1)) >"$data/SaveFile.json"
  fi
  env -u XDG_DATA_HOME HOME="$home" MESA_SHADER_CACHE_DIR="$workdir/mesa" SDL_VIDEO_WINDOW_POS=0,0 "$binary" \
    >"$workdir/log.txt" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 1 100); do
    wid=$(xdotool search --pid "$pid" 2>/dev/null | tail -1 || true)
    [[ -n $wid ]] && break
    alive || die "the game ended before opening its window"
    sleep 0.05
  done
  [[ -n $wid ]] || die "no window within 5 s"
  xdotool windowsize "$wid" "$kWidth" "$kHeight"
  sleep 2
  tap $((kWidth / 2)),$((kHeight * 80 / 100))  # play
  sleep 3  # the curtain opens and the cars creep up to the head of their roads
  measure_for "$kIdleSeconds" >>"$workdir/idle"
  for pair in "$@"; do
    tap "${pair%% *}"
    sleep 0.3
    tap "${pair##* }"
    measure_for "$kDriveSeconds" >>"$workdir/drive"
    [[ -z $shots ]] || import -window "$wid" "$shots/binary$binary_index-level$level-run$run-$((++shot)).png"
    sleep 1.2  # the drive ends and the next car creeps up
  done
  alive || die "the game died"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

printf '%-44s %-8s %s\n' "binary" "level" "process CPU"
for binary_index in "${!binaries[@]}"; do
  binary=${binaries[$binary_index]}
  for level in 1 9; do
    : >"$workdir/drive"
    : >"$workdir/idle"
    for ((run = 1; run <= runs; ++run)); do
      if ((level == 1)); then run_level "$binary" 1 "${level1_taps[@]}"; else run_level "$binary" 9 "${level9_taps[@]}"; fi
    done
    printf '%-44s %-8s drive: %s\n' "$binary" "$level" "$(stats <"$workdir/drive")"
    printf '%-44s %-8s idle:  %s\n' "" "" "$(stats <"$workdir/idle")"
  done
done
