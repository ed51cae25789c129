#!/usr/bin/env bash
# Whole-timeline export against the ffmpeg tool doing comparable work, in the
# same run: a 10-second 1080p30 H.264 video cut in two and joined by a
# 0.8-second crossfade, a title over the whole length and a music track, into
# H.264 (libx264, CRF 18, preset medium) and AAC stereo at 48 kHz.
#   tarvane: export_bench (layer resolution, GPU compositing on the machine's
#            Vulkan device, YUV conversion, encode, audio mix);
#   ffmpeg:  the same decode, an xfade + overlay filter graph (title pre-drawn
#            to a PNG, as the editor rasterises it once), libx264 and AAC.
# The figure is the ratio of the two median times. Builds in Release without
# sanitizers. Needs hyperfine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
  -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON \
  -DTARVANE_COMPONENTS="tarvane-support;tarvane-av;tarvane-models;tarvane-probe;tarvane-cache;tarvane-decoder;tarvane-encoder;tarvane-compositor;tarvane-engine" >/dev/null
cmake --build "$build" --target export_bench >/dev/null
bench="$build/bench/export_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
video="$work/video.mp4"
music="$work/music.wav"
title="$work/title.png"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=10 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 "$video"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=44100:duration=10 \
  -ac 2 "$music"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=black@0.0:s=1200x120,format=rgba \
  -vf "drawtext=text='Tarvane export benchmark':fontsize=72:fontcolor=white:x=(w-tw)/2:y=(h-th)/2" \
  -frames:v 1 "$title"

graph="[0:v]trim=0:5.4,setpts=PTS-STARTPTS[a];[1:v]trim=4.6:10,setpts=PTS-STARTPTS[b];"
graph+="[a][b]xfade=transition=fade:duration=0.8:offset=4.6[x];[x][3:v]overlay=(W-w)/2:(H-h)/2[v]"
reference="ffmpeg -hide_banner -loglevel error -nostdin -y -i $video -i $video -i $music -loop 1 -i $title \
  -filter_complex '$graph' -map '[v]' -map 2:a -t 10 -c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p \
  -c:a aac -b:a 192k -ac 2 -ar 48000 $work/reference.mp4"

hyperfine --warmup 1 --runs "${RUNS:-3}" --export-csv "$work/export.csv" \
  "$bench $video $music $work/tarvane.mp4" "$reference"
median() { awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"; }
ours=$(median "$work/export.csv" 1)
ref=$(median "$work/export.csv" 2)
awk -v o="$ours" -v r="$ref" 'BEGIN { printf "export of 10 s 1080p30: tarvane %.2f s, ffmpeg %.2f s, ratio %.2f\n", o, r, o / r }'
