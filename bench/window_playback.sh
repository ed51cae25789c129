#!/usr/bin/env bash
# Playback and seeking in the editor's real window, on a private Xvfb display.
#
# 1. window_playback_job MEDIA with Qt Quick's software renderer, pinned to
#    two cores (taskset -c 0,1): a project whose timeline runs at 30 fps plays
#    a 1080p30 clip with sound; over 15 seconds the window's frame swaps that
#    presented a new picture in the player are counted. The anchor is the
#    timeline's own rate (30 frames a second), which the job prints with the
#    playhead's rate, and how long after Space the playhead first stepped and
#    the first new picture was presented.
# 2. window_playback_job heavy HD UHD, the window as the editor draws it (its
#    default renderer), pinned to four cores (CORES=, default 0-3): a 24 fps
#    timeline of a 1080p30 clip, a 1 s crossfade into a 4K30 clip at 2x, a dip
#    to black and a 1080p stretch with an inset and a title, played to its end
#    with sound. Per part: new pictures presented a second and the playhead's
#    steps a second. The anchor is the timeline's rate, 24; beside it, the
#    pictures a second the ffmpeg tool decodes the 4K clip at on the same cores
#    (2x of 24 fps asks for 48 of them, whatever the tool can do). Then
#    window_playback_job click HD UHD: the same project in an editor of its
#    own, a press in the 4K at 2x part and Space at once, and (edit) the first
#    clip's speed set to 1.5x and Space at once; how long after Space the
#    playhead first stepped.
# 3. window_seek_job on the same cores: the first and second seek into the 4K
#    clip, press to new picture, against libav getting the same pictures
#    (bench/libav_frames.hpp) in the same process, taking turns.
# 4. 2 and 3 again with phone footage as the 4K clip: 4K60 10-bit HEVC with a
#    keyframe every second, as phones write it (2x of 24 fps asks for 48 of
#    its pictures a second).
# 5. Phone footage at normal speed, each clip alone on a 24 fps timeline with
#    its sound (window_playback_job normal), the editor's renderer, on the same
#    cores: 4K60 10-bit HEVC with the encoder's own keyframe spacing (about
#    4 s), the same with a keyframe every second, and 4K 10-bit HEVC of
#    variable frame rate (intervals of 25-80 ms, a keyframe about every
#    second). Printed: the distinct pictures presented a second against the
#    distinct source pictures due a second at the ticks played (24 for the
#    60 fps clips; fewer for the variable-rate one, whose longer intervals
#    hold a picture over two ticks). The anchor beside each: the pictures a
#    second the ffmpeg tool decodes the clip at on the same cores.
# 6. 3 again with the variable-rate clip as the 4K clip: its seeks against
#    libav's, to set beside 4's seeks into the constant-rate clip of the same
#    size.
#
# The sound: where a PulseAudio server program is found (PULSEAUDIO=path, else
# `pulseaudio` on the PATH, or one unpacked under PULSE_ROOT=), a private
# server with a null sink plays it at the device's pace, and the playhead
# follows it as on a desktop; otherwise playback runs on the wall clock in
# silence, and the script says so. Space comes three seconds after the
# editor started: for its first two seconds or so the null sink takes the
# stream the editor connects at start-up only in the long blocks it plays
# while idle, which held the first step back by up to a second; later it
# takes it at once. RUNS= repeats the playback runs, ROUNDS= the seek
# rounds. Builds in Release without sanitizers; JOB=path and SEEK_JOB=path
# run another build's programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ] || [ -z "${SEEK_JOB:-}" ]; then
  build_bench_targets window_playback_job window_seek_job
fi
job=${JOB:-$build/bench/window_playback_job}
seek_job=${SEEK_JOB:-$build/bench/window_seek_job}
runs=${RUNS:-3}
rounds=${ROUNDS:-5}
cores=${CORES:-0-3}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
pulse=
trap 'kill "$xvfb" 2>/dev/null || true; [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
start_private_sound "$work/pulse"

make_clip() {  # size seconds frequency file
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=$1:r=30:d=$2" \
    -f lavfi -i "sine=frequency=$3:sample_rate=48000:duration=$2" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -g 60 -c:a aac -ac 2 -shortest "$4"
}
make_clip 1920x1080 30 440 "$work/clip.mp4"
make_clip 3840x2160 13 660 "$work/uhd.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=3840x2160:r=60:d=13" \
  -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=13" -c:v libx265 -preset ultrafast \
  -x265-params log-level=error:keyint=60:min-keyint=60 -pix_fmt yuv420p10le -tag:v hvc1 -c:a aac -ac 2 \
  -shortest "$work/phone.mov"

# The job's own lines, without the editor's log.
run_window() {  # cores renderer program args...
  local cores=$1 backend=$2
  shift 2
  run_job env HOME="$work" DISPLAY=":$num" QT_QPA_PLATFORM=xcb ${backend:+QT_QUICK_BACKEND=$backend} NO_COLOR=1 \
    taskset -c "$cores" "$@" | grep -E '^( |[0-9.]+ s of playback|load average|first seek|second seek)'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "== 1080p30 on a 30 fps timeline, software renderer, cores 0,1"
for _ in $(seq "$runs"); do
  run_window 0,1 software "$job" "$work/clip.mp4"
done
# The heavy project's playback and the seeks, with `uhd` (of `pictures`
# pictures) as its 4K clip, named `what`.
heavy_and_seeks() {  # uhd pictures what
  echo "== heavy footage with the $3 on a 24 fps timeline, the editor's renderer, cores $cores; sound: $sound"
  for _ in $(seq "$runs"); do
    taskset -c "$cores" ffmpeg -hide_banner -nostdin -benchmark -i "$1" -an -f null - 2>&1 |
      awk -v cores="$cores" -v n="$2" -v what="$3" '/rtime=/ { split($0, a, "rtime="); sub("s", "", a[2]);
        printf "  anchor: the ffmpeg tool decodes the %s at %.0f pictures a second on cores %s\n", what, n / a[2], cores }'
    run_window "$cores" "" "$job" heavy "$work/clip.mp4" "$1"
  done
  for _ in $(seq "$runs"); do
    run_window "$cores" "" "$job" click "$work/clip.mp4" "$1"
    run_window "$cores" "" "$job" edit "$work/clip.mp4" "$1"
  done
  echo "== seeks into the $3, the editor's renderer, cores $cores"
  run_window "$cores" "" "$seek_job" "$work/clip.mp4" "$1" "$rounds"
}
heavy_and_seeks "$work/uhd.mp4" 390 "4K30 H.264 clip"
heavy_and_seeks "$work/phone.mov" 780 "4K60 10-bit HEVC clip"

# 4K 10-bit HEVC as phones write it: one of 60 fps with the encoder's own
# keyframe spacing, and one of variable rate (a picture 25-80 ms after the one
# before, chosen from a 200 fps source) with a keyframe every 24 pictures.
hevc() {  # input-options... -- output-options... file
  local in=() out=()
  while [ "$1" != -- ]; do in+=("$1"); shift; done
  shift
  while [ $# -gt 1 ]; do out+=("$1"); shift; done
  ffmpeg -hide_banner -loglevel error -nostdin -y "${in[@]}" -c:v libx265 -preset ultrafast "${out[@]}" \
    -pix_fmt yuv420p10le -tag:v hvc1 -c:a aac -ac 2 -shortest "$1"
}
hevc -f lavfi -i "testsrc2=s=3840x2160:r=60:d=13" -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=13" \
  -- -x265-params log-level=error "$work/uhd60.mov"
hevc -f lavfi -i "testsrc2=s=3840x2160:r=200:d=15" -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=15" \
  -- -vf "select='isnan(prev_selected_t)+gte(t-prev_selected_t\,0.024+0.055*(0.5+0.5*sin(n/37)))',settb=1/90000" \
  -fps_mode vfr -x265-params log-level=error:keyint=24:min-keyint=24 "$work/vfr.mov"
pictures_of() { ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
echo "== phone footage at normal speed on a 24 fps timeline, the editor's renderer, cores $cores; sound: $sound"
for clip in "uhd60.mov:4K60 10-bit HEVC clip" "phone.mov:4K60 10-bit HEVC clip, 1 s keyframes" \
  "vfr.mov:4K 10-bit HEVC clip of variable rate"; do
  file=$work/${clip%%:*}
  what=${clip#*:}
  echo " $what:"
  for _ in $(seq "$runs"); do
    taskset -c "$cores" ffmpeg -hide_banner -nostdin -benchmark -i "$file" -an -f null - 2>&1 |
      awk -v cores="$cores" -v n="$(pictures_of "$file")" '/rtime=/ { split($0, a, "rtime="); sub("s", "", a[2]);
        printf "  anchor: the ffmpeg tool decodes it at %.0f pictures a second on cores %s\n", n / a[2], cores }'
    echo "  load average $(cut -d' ' -f1-3 /proc/loadavg)"
    run_window "$cores" "" "$job" normal "$file"
  done
done
echo "== seeks into the 4K 10-bit HEVC clip of variable rate, the editor's renderer, cores $cores"
run_window "$cores" "" "$seek_job" "$work/clip.mp4" "$work/vfr.mov" "$rounds"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
