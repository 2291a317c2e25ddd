#!/usr/bin/env bash
# Resident memory of the game's window above a bare SDL2 + OpenGL window that only clears.
#
#   tools/perf/memory_metrics.sh path/to/velmora path/to/bare_window [LEVEL [x,y ...]]
#
# Runs, one after the other under the current DISPLAY and each with HOME at a fresh temporary
# folder: the bare window; the game left on its home screen; and the game in LEVEL (default 10,
# started from a save at that level by a tap on play, then the given taps in window pixels from
# the top left, 1 s apart, e.g. a car and a space so a drive, its outline and its particles are
# drawn). Each is sampled 6 s after its start (the level 4 s after its last tap): VmRSS, and of it
# the anonymous part (heap, the driver's compiled shaders) and the file-backed part (libraries).
# Prints each and the game's figures above the bare window, then where the resident memory is
# (from /proc/PID/smaps): the LLVM library's pages (the software driver's shader compiler, paged
# in as it compiles), the driver's own library, the brk heap and other anonymous read-write maps
# (malloc: the driver's and the game's alike; heaptrack tells them apart), anonymous executable
# maps (compiled shaders) and the other files. Needs xdotool for the taps.
#
# With ONE_PROGRAM=path/to/one_program_window set, also measures that window (the bare one that
# compiles and draws one trivial program) and prints it above the bare window: the driver's own
# cost of compiling any shader at all, which no renderer can avoid.
#
# The driver keeps the code it compiles in the user's on-disk shader cache, and a launch that
# finds its shaders there pages in less of the LLVM library (up to 2.5 MB less for the game; the
# cache fills over several launches). The figures therefore depend on what ran before; with
# SHADER_CACHE=off the cache is not used, which is what a first launch costs, every time alike.
set -euo pipefail
game=${1:?usage: $0 velmora bare_window [level [x,y ...]]}
bare=${2:?usage: $0 velmora bare_window [level [x,y ...]]}
level=${3:-10}
shift $(($# < 3 ? $# : 3))
[[ -n ${DISPLAY:-} ]] || { echo "DISPLAY is not set; start Xvfb and export DISPLAY" >&2; exit 2; }

source "$(dirname "$0")/game_process.sh" memory
if [[ ${SHADER_CACHE:-on} == off ]]; then export MESA_SHADER_CACHE_DISABLE=true; fi

# Prints "rss anon file" in MB of the running process.
sample() {
  awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
       END { printf "%.1f %.1f %.1f\n", r / 1024, a / 1024, f / 1024 }' "/proc/$pid/status"
}
# Prints "llvm driver heap anon jit files" in MB of the running process.
breakdown() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { perms = $2; name = $6; next }
       /^Rss:/ {
         if (name ~ /libLLVM/) k = "llvm"
         else if (name ~ /(swrast|gallium|_dri)[^\/]*\.so/) k = "driver"
         else if (name == "[heap]") k = "heap"
         else if (name == "" && perms ~ /x/) k = "jit"
         else if (name == "" || name ~ /^\[/) k = "anon"
         else k = "files"
         kb[k] += $2
       }
       END { printf "%.1f %.1f %.1f %.1f %.1f %.1f\n", kb["llvm"] / 1024, kb["driver"] / 1024, kb["heap"] / 1024,
                    kb["anon"] / 1024, kb["jit"] / 1024, kb["files"] / 1024 }' "/proc/$pid/smaps"
}
# start NAME BINARY [LEVEL]: runs BINARY with a fresh HOME (and a save at LEVEL).
start() {
  local home="$workdir/home-$1"
  local data="$home/.local/share/Velmora/Parking"
  mkdir -p "$data"
  if [[ -n ${3:-} ]] && (($3 > 1)); then
    printf '{"Level": {"type": "int", "value": %d}, "CompletedLevel": {"type": "int", "value": %d}}\n' \
      "$3" $(($3 - 1)) >"$data/SaveFile.json"
  fi
  env -u XDG_DATA_HOME HOME="$home" SDL_VIDEO_WINDOW_POS=0,0 "$2" >"$workdir/log-$1.txt" 2>&1 &
  pid=$!
}
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
tap() {  # tap X Y
  local wid
  wid=$(xdotool search --pid "$pid" | tail -1)
  xdotool mousemove --window "$wid" "$1" "$2" click 1
}

start bare "$bare"
sleep 6
read -r bare_rss bare_anon bare_file < <(sample)
read -r -a bare_parts < <(breakdown)
stop

rows="bare home level"
if [[ -n ${ONE_PROGRAM:-} ]]; then
  start one "$ONE_PROGRAM"
  sleep 6
  read -r one_rss one_anon one_file < <(sample)
  read -r -a one_parts < <(breakdown)
  stop
  rows="bare one home level"
fi

start home "$game"
sleep 6
read -r home_rss home_anon home_file < <(sample)
read -r -a home_parts < <(breakdown)
stop

start level "$game" "$level"
sleep 2.5
tap 270 768  # the play button
sleep 2.5
for c in "$@"; do
  tap "${c%,*}" "${c#*,}"
  sleep 1
done
sleep 3
read -r level_rss level_anon level_file < <(sample)
read -r -a level_parts < <(breakdown)
stop

above() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f", a - b }'; }
echo "shader cache: ${SHADER_CACHE:-on}"
printf '%-22s %8s %8s %8s\n' "" "rss MB" "anon MB" "file MB"
printf '%-22s %8s %8s %8s\n' "bare window" "$bare_rss" "$bare_anon" "$bare_file"
if [[ -n ${ONE_PROGRAM:-} ]]; then
  printf '%-22s %8s %8s %8s   above bare: %s MB\n' "one trivial program" "$one_rss" "$one_anon" "$one_file" \
    "$(above "$one_rss" "$bare_rss")"
fi
printf '%-22s %8s %8s %8s   above bare: %s MB\n' "game, home" "$home_rss" "$home_anon" "$home_file" \
  "$(above "$home_rss" "$bare_rss")"
printf '%-22s %8s %8s %8s   above bare: %s MB\n' "game, level $level" "$level_rss" "$level_anon" "$level_file" \
  "$(above "$level_rss" "$bare_rss")"
echo
printf '%-22s %8s %8s %8s %8s %8s %8s\n' "resident MB in" "libLLVM" "driver" "[heap]" "anon rw" "anon x" "files"
for row in $rows; do
  declare -n parts="${row}_parts"
  case $row in
    bare) label="bare window" ;;
    one) label="one trivial program" ;;
    home) label="game, home" ;;
    level) label="game, level $level" ;;
  esac
  printf '%-22s %8s %8s %8s %8s %8s %8s\n' "$label" "${parts[@]}"
done
