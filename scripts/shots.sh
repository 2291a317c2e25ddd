#!/bin/bash
# Screenshots of the release build under Xvfb.
# usage: shots.sh W H level outfile [delay-before-shot] [x,y clicks...]
# level 0 = home screen (no play click). Clicks happen after the play click, CLICK_GAP (0.8) s
# apart; the shot is taken `delay` seconds after the last one.
W=$1; H=$2; LEVEL=$3; OUT=$4; WAIT=${5:-2.5}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export DISPLAY=${SHOT_DISPLAY:-:93}
pgrep -f "Xvfb $DISPLAY " >/dev/null || (Xvfb $DISPLAY -screen 0 1600x2600x24 >/dev/null 2>&1 &); sleep 0.5
export HOME=$(mktemp -d /tmp/lookshot.XXXX); D=$HOME/.local/share/Velmora/Parking; mkdir -p $D
L=$LEVEL; [ "$L" -lt 1 ] && L=1
if [ "$L" -gt 1 ]; then echo "{\"Level\": {\"type\": \"int\", \"value\": $L}, \"CompletedLevel\": {\"type\": \"int\", \"value\": $((L-1))}}" > $D/SaveFile.json; fi
SDL_VIDEO_WINDOW_POS=0,0 $ROOT/build/release/velmora --width $W --height $H > $HOME/log.txt 2>&1 &
PID=$!
sleep 1.5
WID=$(xdotool search --pid $PID | tail -1)
xdotool windowmove $WID 0 0; xdotool windowsize $WID $W $H; sleep 0.5  # at 0,0: a tall window placed centred would be cut off
if [ "$LEVEL" -gt 0 ]; then xdotool mousemove --window $WID $((W/2)) $((H*80/100)) click 1; sleep 2.2; fi
shift 5
first=1
for c in "$@"; do [ $first = 1 ] || sleep ${CLICK_GAP:-0.8}; first=0; xdotool mousemove --window $WID ${c%,*} ${c#*,} click 1; done
sleep $WAIT
import -window $WID $OUT
kill $PID; wait $PID 2>/dev/null; rm -rf $HOME
