#!/usr/bin/env bash
# Playback on two cores, as on a laptop of two, in the editor's real window
# (its own renderer) on a private Xvfb display, the whole editor pinned to
# CORES= (default 0,1):
#   1. a project whose timeline runs at 30 fps plays a 1080p30 clip with its
#      sound (window_playback_job MEDIA): the new pictures presented a
#      second over 15 s, against the timeline's 30;
#   2. a 24 fps timeline of 1080p30 with a 1 s crossfade and a title over it
#      (window_playback_job crossfade): the distinct pictures presented a
#      second before, in and after the crossfade, against 24.
# Printed for each of RUNS= runs (default 5) with the load average before
# and after, and the medians. Builds in Release without sanitizers;
# JOB=path runs another build's window_playback_job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
[ -n "${JOB:-}" ] || build_bench_targets window_playback_job
job=${JOB:-$build/bench/window_playback_job}
runs=${RUNS:-5}
cores=${CORES:-0,1}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
pulse=
trap 'kill "$xvfb" 2>/dev/null || true; [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
start_private_sound "$work/pulse"

# Made on the run's own cores: an encode on every core would load the
# benchmarks pinned beside this one.
taskset -c "$cores" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=30:d=30" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=30" -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -g 60 -c:a aac -ac 2 -shortest "$work/clip.mp4"

run_window() {  # program args...
  run_job env HOME="$work" DISPLAY=":$num" QT_QPA_PLATFORM=xcb NO_COLOR=1 taskset -c "$cores" "$@" |
    grep -E '^( |[0-9.]+ s of playback)'
}

echo "cores $cores; sound: $sound; $(nproc) cores in all"
: >"$work/figures"
for run in $(seq "$runs"); do
  echo "== run $run, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  plain=$(run_window "$job" "$work/clip.mp4")
  echo "$plain"
  titled=$(run_window "$job" crossfade "$work/clip.mp4")
  echo "$titled"
  echo "  load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  shown=$(echo "$plain" | sed -n 's/.*timeline: \([0-9.]*\) new pictures presented a second.*/\1/p')
  parts=$(echo "$titled" | awk '/new pictures a second of/ { for (i = 1; i < NF; i++) if ($(i + 1) == "new") { printf "%s ", $i; break } }')
  if [ -z "$shown" ] || [ "$(echo "$parts" | wc -w)" -ne 3 ]; then
    echo "${0##*/}: cannot run: run $run gave no figures" >&2
    exit 1
  fi
  echo "$shown $parts" >>"$work/figures"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "== medians of $runs runs"
echo "  1080p30 on a 30 fps timeline:     $(cut -d' ' -f1 "$work/figures" | median) new pictures a second of 30"
echo "  1080p with a crossfade and title: $(cut -d' ' -f2 "$work/figures" | median) before," \
  "$(cut -d' ' -f3 "$work/figures" | median) in, $(cut -d' ' -f4 "$work/figures" | median) after the crossfade, of 24"
