#!/usr/bin/env bash
# Many short clips, built through the real engine by many_clips_job:
#   - 720p: a project of 1,000 six-picture clips cut from ten small generated
#     files (1280x720, 30 fps, H.264 with a keyframe every 30 pictures and no
#     B-pictures), laid end to end on one video track;
#   - 1080p picture in picture: PIP_CLIPS (1,000) clips of 15 pictures cut
#     from one 60 s 1080p30 file with sound and a music file, a quarter on each
#     of four tracks (V1 the video full frame, V2 the same file at 35 % in the
#     lower right corner, A1 its sound, A2 the music), every video clip from a
#     keyframe picked at random.
# Figures:
#   - the engine's resident memory after 1,000 random preview seeks on the
#     720p project (frame cache on, as in the editor);
#   - the export of each whole project (H.264, CRF 18, preset medium, at the
#     media's size; the sound in AAC) against the ffmpeg tool doing the same
#     cuts through its concat demuxer into the same encoder settings (for the
#     picture in picture: the two video lists overlaid, the two sounds mixed):
#     wall time, CPU time (user + system) and peak memory. The two jobs take
#     turns; the figures are medians.
# Builds in Release without sanitizers. CLIPS=, PIP_CLIPS=, SEEKS=, RUNS=
# change the sizes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
build_bench_targets many_clips_job
job=${JOB:-$build/bench/many_clips_job}
clips=${CLIPS:-1000}
seeks=${SEEKS:-1000}
runs=${RUNS:-3}
pip_clips=${PIP_CLIPS:-1000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
media=()
for i in $(seq 0 9); do
  media+=("$work/m$i.mp4")
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=1280x720:r=30:d=10" \
    -vf "hue=h=$((i * 36))" -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30 -bf 0 "$work/m$i.mp4" &
done
wait

"$job" project "$clips" "$work/project.tarvane" "$work/cuts.txt" "${media[@]}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$job" seeks "$work/project.tarvane" "$seeks"

: >"$work/times"
# Wall, user and system seconds and peak resident kilobytes of whole processes, taking turns.
timed() {  # side, command...
  local side=$1
  shift
  /usr/bin/time -f "$side %e %U %S %M" -a -o "$work/times" "$@" >/dev/null 2>&1
}
median() {  # side, column (2 wall, 3 cpu, 4 peak KiB)
  awk -v side="$1" -v col="$2" '$1 == side { v = (col == 3) ? $3 + $4 : (col == 4 ? $5 : $2); print v }' \
    "$work/times" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
report() {  # what, tarvane side, ffmpeg side
  awk -v what="$1" -v n="$runs" -v tw="$(median "$2" 2)" -v fw="$(median "$3" 2)" -v tc="$(median "$2" 3)" \
    -v fc="$(median "$3" 3)" -v tm="$(median "$2" 4)" -v fm="$(median "$3" 4)" \
    'BEGIN { printf "export of %s, medians of %d: wall %.1f s against the ffmpeg tool'"'"'s %.1f s (%.2f), CPU %.1f s against %.1f s (%.2f), peak memory %.0f MiB against %.0f MiB (%.2f)\n",
             what, n, tw, fw, tw / fw, tc, fc, tc / fc, tm / 1024, fm / 1024, tm / fm }'
}
for _ in $(seq "$runs"); do
  timed tarvane "$job" export "$work/project.tarvane" "$work/tarvane.mp4"
  timed ffmpeg ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i "$work/cuts.txt" \
    -c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p -an "$work/ffmpeg.mp4"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
echo "pictures exported: tarvane $(frames "$work/tarvane.mp4"), ffmpeg $(frames "$work/ffmpeg.mp4")"
report "$clips clips of 720p" tarvane ffmpeg

# The picture-in-picture project and its anchor: V2 scaled to 35 % and placed
# where the engine places it (its centre 30 % of the canvas right of and below
# the canvas's centre), A1 and A2 summed.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=60 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -g 30 -bf 0 -c:a aac -ac 2 -shortest "$work/pip.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=48000:duration=60 \
  -c:a aac -ac 2 "$work/music.m4a"
"$job" pip "$pip_clips" "$work/pip.tarvane" "$work/pip" "$work/pip.mp4" "$work/music.m4a"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  timed pip-tarvane "$job" export "$work/pip.tarvane" "$work/pip-tarvane.mp4"
  timed pip-ffmpeg ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i "$work/pip-v1.txt" \
    -f concat -safe 0 -i "$work/pip-v2.txt" -f concat -safe 0 -i "$work/pip-a2.txt" \
    -filter_complex "[1:v]scale=672:378[s];[0:v][s]overlay=1200:675[v];[0:a][2:a]amix=inputs=2:normalize=0[a]" \
    -map '[v]' -map '[a]' -c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p -c:a aac -b:a 192k -ar 48000 \
    -ac 2 "$work/pip-ffmpeg.mp4"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "pictures exported: tarvane $(frames "$work/pip-tarvane.mp4"), ffmpeg $(frames "$work/pip-ffmpeg.mp4")"
report "$pip_clips clips of 1080p picture in picture" pip-tarvane pip-ffmpeg
