#!/usr/bin/env bash
# Playback in the editor's real window on two cores: window_playback_job
# drives the editor on a private Xvfb display with Qt Quick's software
# renderer, pinned to two cores (taskset -c 0,1), opens a project whose
# timeline runs at 30 fps, plays a 1080p30 clip with sound from it and counts,
# over 15 seconds, the window's frame swaps that presented a new picture in
# the player. The anchor is the timeline's own rate (30 frames a second),
# which the job prints with the playhead's rate. RUNS= repeats it.
# Builds in Release without sanitizers; JOB=path runs another build's program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ]; then
  build_bench_targets window_playback_job
fi
job=${JOB:-$build/bench/window_playback_job}
runs=${RUNS:-3}
num=${DISPLAY_NUMBER:-57}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=30 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=30 -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -g 60 -c:a aac -ac 2 -shortest "$work/clip.mp4"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  HOME=$work DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    taskset -c 0,1 "$job" "$work/clip.mp4" 2>/dev/null | grep 's of playback'
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
