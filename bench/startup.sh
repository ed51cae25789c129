#!/usr/bin/env bash
# Start-up to a drawn window: the editor against a bare Qt Quick window of the
# same size in a program of its own (bare_window_job), both with a fresh home
# folder, on a private Xvfb display with a private session bus, pinned to the
# same cores, taking turns; the figures are medians.
#   inside:  startup_job (started as the editor starts) and the bare window,
#            Qt Quick's software renderer, from launch to the program's first
#            frame swap; the editor's time to being ready for edits (its
#            runtime loaded after the first frame, the preview engine built)
#            is reported beside it;
#   outside: the editor's own executable and the bare window as a person
#            starts them (each with the renderer it chooses: the editor
#            Qt Quick's software renderer on a machine without a GPU, the
#            bare window OpenGL), and the bare window with the software
#            renderer too, timed by launch_watch from the display server: from
#            launch to the first drawing on the window, to its last change
#            (the picture settled), the redraws that changed no pixel in the
#            first WATCH seconds (3), and the resident memory at the first
#            picture.
# Builds in Release without sanitizers; JOBS_DIR=folder runs the programs of
# another build (its bench/ folder; the editor from EDITOR=path, else
# JOBS_DIR/../app/tarvane/tarvane).
# RUNS=, DISPLAY_NUMBER= and CORES= (taskset's list, two cores unless told)
# change the run count, the display and the cores every program is pinned to;
# XVFB_CORES= the display server's cores (CORES unless told).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOBS_DIR:-}" ]; then
  build_bench_targets startup_job bare_window_job launch_watch tarvane
fi
bench=${JOBS_DIR:-$build/bench}
editor=${EDITOR:-$bench/../app/tarvane/tarvane}
watch=${WATCH:-3}
runs=${RUNS:-9}
num=${DISPLAY_NUMBER:-}
cores=${CORES:-0,1}

work=$(mktemp -d)
xvfb=
session_bus=
trap 'kill "$xvfb" $session_bus 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
# Both programs start as in a desktop session, beside its session bus.
start_private_session_bus
# The display server takes every picture the figures wait for: left to the
# scheduler, it runs wherever the machine has room, and the others' load on
# those cores reaches the figures through it.
xvfb_cores=${XVFB_CORES:-$cores}
taskset -a -c -p "$xvfb_cores" "$xvfb" >/dev/null

start() {  # program; prints milliseconds to the first frame, for the editor then to ready (its last line: the editor logs before it)
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  HOME=$home DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    run_job taskset -c "$cores" "$bench/$1" "$(date +%s%N)" | tail -n 1
}
# One start of each first, unmeasured: the files are then in the page cache for both.
start bare_window_job >/dev/null
start startup_job >/dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores, the programs on cores $cores, the display server on $xvfb_cores"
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

watched() {  # side, program...; appends launch_watch's figures to the outside times
  local home side=$1
  shift
  home=$(mktemp -d "$work/home.XXXXXX")
  echo "$side $(HOME=$home DISPLAY=":$num" QT_QPA_PLATFORM=xcb NO_COLOR=1 run_job "$bench/launch_watch" "$watch" \
    taskset -c "$cores" "$@" | tail -n 1)" >>"$work/outside"
}
# Unmeasured: the page cache.
watched bare "$bench/bare_window_job" && watched editor "$editor" &&
  watched soft env QT_QUICK_BACKEND=software "$bench/bare_window_job"
: >"$work/outside"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores, the programs on cores $cores, the display server on $xvfb_cores"
for _ in $(seq "$runs"); do
  sleep 0.5
  watched bare "$bench/bare_window_job"
  sleep 0.5
  watched editor "$editor"
  sleep 0.5
  watched soft env QT_QUICK_BACKEND=software "$bench/bare_window_job"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for side in bare editor soft; do
  if [ "$(awk -v side="$side" '$1 == side && / first / { n++ } END { print n + 0 }' "$work/outside")" -ne "$runs" ]; then
    echo "${0##*/}: cannot run: the watch from the display server gave no figures for some starts of the $side window" >&2
    exit 1
  fi
done
outside() {  # side, the name of the figure: its median
  awk -v side="$1" -v name="$2" '$1 == side { for (i = 2; i < NF; ++i) if ($i == name) print $(i + 1) }' \
    "$work/outside" | sort -g | awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
awk -v e="$(outside editor first)" -v b="$(outside bare first)" -v s="$(outside soft first)" \
  -v es="$(outside editor settled)" -v bs="$(outside bare settled)" -v ss="$(outside soft settled)" \
  -v eu="$(outside editor unchanged)" -v bu="$(outside bare unchanged)" -v su="$(outside soft unchanged)" \
  -v er="$(outside editor rss)" -v br="$(outside bare rss)" -v sr="$(outside soft rss)" -v n="$runs" -v w="$watch" '
  BEGIN {
    printf "start-up from outside, medians of %d: the first picture on the window: editor %.0f ms, bare Qt Quick window %.0f ms (%.2f), the same with the software renderer %.0f ms (%.2f); settled %.0f against %.0f and %.0f ms; redraws that changed no pixel in %d s: %s against %s and %s; resident at the first picture %s against %s and %s MiB\n",
           n, e, b, e / b, s, e / s, es, bs, ss, w, eu, bu, su, er, br, sr
  }'
