#!/usr/bin/env bash
# Two screenshots of the game's window on a private Xvfb display: one after tapping play, one
# after the given extra taps.
#
#   tools/perf/screenshot.sh path/to/velmora WIDTH HEIGHT LEVEL OUT_PREFIX [x,y ...]
#
# LEVEL > 1 starts from a save at that level. Writes OUT_PREFIX_home.png (the home screen),
# OUT_PREFIX_a.png (the level shortly after play) and OUT_PREFIX_b.png (after the taps, given in window pixels from the top left).
# Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail
binary=${1:?usage: $0 velmora W H level out_prefix [x,y ...]}
W=$2 H=$3 LEVEL=$4 OUT=$5
shift 5
display=${SHOT_DISPLAY:-:93}
export DISPLAY=$display
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1600x1600x24 >/dev/null 2>&1 &
  sleep 1
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-shot.XXXXXX")
trap 'cp "$home/log.txt" "${OUT}_log.txt"; rm -rf "$home"' EXIT
data="$home/.local/share/Velmora/Parking"
mkdir -p "$data"
if ((LEVEL > 1)); then
  printf '{"Level": {"type": "int", "value": %d}, "CompletedLevel": {"type": "int", "value": %d}}\n' \
    "$LEVEL" $((LEVEL - 1)) >"$data/SaveFile.json"
fi
env -u XDG_DATA_HOME HOME="$home" SDL_VIDEO_WINDOW_POS=0,0 "$binary" --width "$W" --height "$H" \
  >"$home/log.txt" 2>&1 &
pid=$!
sleep 2
wid=$(xdotool search --pid "$pid" | tail -1)
xdotool windowsize "$wid" "$W" "$H"
sleep 0.5
import -window "$wid" "${OUT}_home.png"
xdotool mousemove --window "$wid" $((W / 2)) $((H * 80 / 100)) click 1
sleep 2.5
import -window "$wid" "${OUT}_a.png"
for c in "$@"; do
  xdotool mousemove --window "$wid" "${c%,*}" "${c#*,}" click 1
  sleep 0.6
done
sleep 1
import -window "$wid" "${OUT}_b.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
