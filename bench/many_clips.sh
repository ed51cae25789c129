#!/usr/bin/env bash
# Memory with many clips: a project of 1,000 six-picture clips cut from ten
# small generated files (1280x720, 30 fps, H.264 with a keyframe every 30
# pictures and no B-pictures), built through the real engine by many_clips_job.
#   - the engine's resident memory after 1,000 random preview seeks (frame
#     cache on, as in the editor);
#   - the peak memory of exporting the whole project (H.264, CRF 18, preset
#     medium, at the media's size) against the ffmpeg tool doing the same cuts
#     through its concat demuxer into the same encoder settings. The two jobs
#     take turns; the figures are medians.
# Builds in Release without sanitizers. CLIPS=, SEEKS=, RUNS= change the sizes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
  -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON \
  -DTARVANE_COMPONENTS="tarvane-support;tarvane-av;tarvane-models;tarvane-probe;tarvane-cache;tarvane-decoder;tarvane-encoder;tarvane-compositor;tarvane-engine" >/dev/null
cmake --build "$build" --target many_clips_job >/dev/null
job=${JOB:-$build/bench/many_clips_job}
clips=${CLIPS:-1000}
seeks=${SEEKS:-1000}
runs=${RUNS:-3}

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
for _ in $(seq "$runs"); do
  /usr/bin/time -f "tarvane %e %U %S %M" -a -o "$work/times" \
    "$job" export "$work/project.tarvane" "$work/tarvane.mp4" >/dev/null 2>&1
  /usr/bin/time -f "ffmpeg %e %U %S %M" -a -o "$work/times" \
    ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i "$work/cuts.txt" \
    -c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p -an "$work/ffmpeg.mp4" >/dev/null 2>&1
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
echo "pictures exported: tarvane $(frames "$work/tarvane.mp4"), ffmpeg $(frames "$work/ffmpeg.mp4")"
median() {  # side, column (2 wall, 3 cpu, 4 peak KiB)
  awk -v side="$1" -v col="$2" '$1 == side { v = (col == 3) ? $3 + $4 : (col == 4 ? $5 : $2); print v }' \
    "$work/times" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
o=$(median tarvane 4)
r=$(median ffmpeg 4)
awk -v o="$o" -v r="$r" -v n="$runs" -v c="$clips" -v ow="$(median tarvane 2)" -v rw="$(median ffmpeg 2)" \
  'BEGIN { printf "export of %d clips, peak memory, median of %d: tarvane %.0f MiB, ffmpeg %.0f MiB, ratio %.2f (wall %.1f s against %.1f s)\n",
           c, n, o / 1024, r / 1024, o / r, ow, rw }'
