#!/usr/bin/env bash
# Start-up to a drawn window: the editor (startup_job, started as the editor
# starts, with a fresh home folder) against a bare Qt Quick window of the same
# size in a program of its own (bare_window_job), from launch to its first frame
# swap. The editor's time to being ready for edits (its runtime loaded after
# the first frame, the preview engine built) is reported beside it. Both run on a private Xvfb display with Qt Quick's software renderer,
# pinned to the same two cores, taking turns; the figures are medians.
# Builds in Release without sanitizers; JOBS_DIR=folder runs the programs of
# another build.
# RUNS= and DISPLAY_NUMBER= change the run count and the display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOBS_DIR:-}" ]; then
  build_bench_targets startup_job bare_window_job
fi
bench=${JOBS_DIR:-$build/bench}
runs=${RUNS:-9}
num=${DISPLAY_NUMBER:-57}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"

start() {  # program; prints milliseconds to the first frame, for the editor then to ready (its last line: the editor logs before it)
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  HOME=$home DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    taskset -c 0,1 "$bench/$1" "$(date +%s%N)" 2>/dev/null | tail -n 1
}
# One start of each first, unmeasured: the files are then in the page cache for both.
start bare_window_job >/dev/null
start startup_job >/dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/times"
# A pause before each start: the display server has torn down the last
# program's window and the machine is idle again when the next one launches.
for _ in $(seq "$runs"); do
  sleep 0.5
  echo "bare $(start bare_window_job)" >>"$work/times"
  sleep 0.5
  echo "editor $(start startup_job)" >>"$work/times"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # side, column
  awk -v side="$1" -v col="$2" '$1 == side { print $col }' "$work/times" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
awk -v e="$(median editor 2)" -v b="$(median bare 2)" -v r="$(median editor 3)" -v n="$runs" \
  'BEGIN { printf "start-up to the first drawn frame, median of %d: editor %.0f ms, bare Qt Quick window %.0f ms, ratio %.2f; the editor ready for edits at %.0f ms\n", n, e, b, e / b, r }'
