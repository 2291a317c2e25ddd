# Sourced by the window scripts of tools/perf: a scratch folder removed on exit (with the game
# process in $pid killed if it still runs) and readings of the process from /proc.
#
#   source "$(dirname "$0")/game_process.sh" NAME   # sets workdir to a fresh velmora-NAME.* folder

ticks=$(getconf CLK_TCK)
workdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-$1.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$workdir"
}
trap cleanup EXIT

now() { date +%s.%N; }
# utime+stime in clock ticks, every thread of the process; the fields are counted after the
# command name's closing ')'.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}
alive() { kill -0 "$pid" 2>/dev/null; }
