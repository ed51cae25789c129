#!/usr/bin/env bash
# Playback that degrades and catches up, in the editor's real window on a
# private Xvfb display: a 24 fps timeline of a 4K60 10-bit HEVC clip (phone
# footage, a keyframe every second) followed by a 1080p30 H.264 clip, each
# 10 s with its sound, played to its end (window_playback_job in-turn), with
# BUSY= busy loops (default 2) on the same pinned cores (CORES=, default 0-3).
#
# Printed for each run and as medians over RUNS= runs (default 5):
#   - the distinct pictures presented a second while the playhead was in
#     the 4K clip, beside its goal: 0.8 x the pictures a second the ffmpeg
#     tool decodes the clip at on the same cores beside the same busy loops,
#     over 60/24 (the source pictures a tick), at most 24;
#   - the same for the 1080p clip after it, beside the 1080p clip played
#     alone (window_playback_job normal) on the same cores and loops.
# The load average is printed before and after each run. Builds in Release
# without sanitizers; JOB=path runs another build's window_playback_job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
[ -n "${JOB:-}" ] || build_bench_targets window_playback_job
job=${JOB:-$build/bench/window_playback_job}
runs=${RUNS:-5}
cores=${CORES:-0-3}
busy=${BUSY:-2}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
pulse=
loops=()
stop_loops() { for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done; loops=(); }
trap 'stop_loops; kill "$xvfb" 2>/dev/null || true; [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
start_private_sound "$work/pulse"

# Made on the run's own cores: an encode on every core would load the
# benchmarks pinned beside this one.
taskset -c "$cores" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=3840x2160:r=60:d=10" \
  -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=10" -c:v libx265 -preset ultrafast \
  -x265-params log-level=error:keyint=60:min-keyint=60 -pix_fmt yuv420p10le -tag:v hvc1 -c:a aac -ac 2 \
  -shortest "$work/phone.mov"
taskset -c "$cores" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=30:d=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -g 60 -c:a aac -ac 2 -shortest "$work/hd.mp4"

start_loops() {
  local i
  for i in $(seq "$busy"); do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    loops+=($!)
  done
}
run_window() {  # program args...
  run_job env HOME="$work" DISPLAY=":$num" QT_QPA_PLATFORM=xcb NO_COLOR=1 taskset -c "$cores" "$@" |
    grep -E '^  [^ ]'
}
# The 4K clip's pictures a second decoded by the ffmpeg tool.
anchor_rate() {
  taskset -c "$cores" ffmpeg -hide_banner -nostdin -benchmark -i "$work/phone.mov" -an -f null - 2>&1 |
    awk '/rtime=/ { split($0, a, "rtime="); sub("s", "", a[2]); printf "%.1f\n", 600 / a[2] }'
}

echo "cores $cores, $busy busy loops beside; sound: $sound; $(nproc) cores in all"
: >"$work/figures"
for run in $(seq "$runs"); do
  echo "== run $run, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  start_loops
  rate=$(anchor_rate)
  goal=$(awk -v r="$rate" 'BEGIN { g = 0.8 * r * 24 / 60; printf "%.1f", (g > 24 ? 24 : g) }')
  echo "  anchor: the ffmpeg tool decodes the 4K clip at $rate pictures a second: goal $goal of 24"
  turn=$(run_window "$job" in-turn "$work/phone.mov" "$work/hd.mp4")
  echo "$turn"
  alone=$(run_window "$job" normal "$work/hd.mp4")
  echo "  the 1080p clip alone:"
  echo "$alone"
  stop_loops
  echo "  load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  heavy=$(echo "$turn" | awk '/phone.mov/ { print $2 }')
  after=$(echo "$turn" | awk '/hd.mp4/ { print $2 }')
  solo=$(echo "$alone" | awk '/distinct pictures/ { for (i = 1; i < NF; i++) if ($(i + 1) == "distinct") print $i }')
  if [ -z "$heavy" ] || [ -z "$after" ] || [ -z "$solo" ]; then
    echo "${0##*/}: cannot run: run $run gave no figures" >&2
    exit 1
  fi
  echo "$heavy $goal $after $solo" >>"$work/figures"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "== medians of $runs runs (distinct pictures a second of 24)"
echo "  4K60 HEVC clip:        $(cut -d' ' -f1 "$work/figures" | median), goal $(cut -d' ' -f2 "$work/figures" | median)"
echo "  1080p clip after it:   $(cut -d' ' -f3 "$work/figures" | median), alone $(cut -d' ' -f4 "$work/figures" | median)"
