#!/usr/bin/env bash
# One entry point for newcomers and CI:
#   ./setup.sh play   install what is missing, build the release game and start it
#   ./setup.sh test   install what is missing, build the development preset and run every test,
#                     then build the fuzz preset (clang) and fuzz every loader for 30 seconds
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: ./setup.sh play|test" >&2; exit 2; }
[ $# -ge 1 ] || usage
mode=$1

# --- packages -------------------------------------------------------------------------------
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < scripts/packages.txt

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  else
    echo "Some packages are missing. Run this once, then run ./setup.sh $mode again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)

# --- build and run --------------------------------------------------------------------------
case "$mode" in
  play)
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs" --target velmora
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found; set DISPLAY (or run under xvfb-run) to see the window."
    fi
    exec ./build/release/velmora
    ;;
  test)
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j "$jobs"
    # The window tests need a display: without one, give them a virtual one.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset dev -j "$jobs"
    else
      ctest --preset dev -j "$jobs"
    fi
    # The same code with clang, and every loader fuzzed briefly (label "fuzz"); scripts/fuzz_long.sh
    # runs them for longer.
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    ctest --preset fuzz -j "$(( jobs < 10 ? jobs : 10 ))"
    ;;
  *) usage ;;
esac
