#!/usr/bin/env bash
# Export of 10-bit HEVC phone footage against the ffmpeg tool doing the same,
# in one hyperfine run: a 4K60 10-bit HEVC .mov with a keyframe every second
# and AAC sound (LENGTH=10 s long, SIZE=3840x2160), placed whole on a
# 24 fps timeline and exported at its size to H.264 (libx264, CRF 18, preset
# medium) with AAC.
#   tarvane: clip_export_job (probe, decode, the picture due at each tick,
#            encode, audio mix);
#   ffmpeg:  the same decode, the fps filter to 24, libx264 at the same
#            settings and AAC.
# The figure is the ratio of the mean wall times (hyperfine's, RUNS=3 runs
# each after one warm-up). Builds in Release without sanitizers; BENCH=path
# runs another build's clip_export_job; CORES=list pins both to those cores
# (taskset -c, default 0-3: four cores, as a laptop has).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
[ -n "${BENCH:-}" ] || build_bench_targets clip_export_job
bench=${BENCH:-$build/bench/clip_export_job}
cores=${CORES:-0-3}
length=${LENGTH:-10}
size=${SIZE:-3840x2160}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/phone.mov"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=$size:r=60:d=$length" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$length" -c:v libx265 -preset ultrafast \
  -x265-params log-level=error:keyint=60:min-keyint=60 -pix_fmt yuv420p10le -tag:v hvc1 -c:a aac -ac 2 \
  -shortest "$clip"

reference="ffmpeg -hide_banner -loglevel error -nostdin -y -i $clip -vf fps=24 -c:v libx264 -crf 18 \
  -preset medium -pix_fmt yuv420p -c:a aac -b:a 192k -ac 2 -ar 48000 $work/reference.mp4"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores, the jobs on cores $cores"
hyperfine --style basic --warmup 1 --runs "${RUNS:-3}" --export-json "$work/times.json" \
  -n tarvane "taskset -c $cores $bench $clip $work/tarvane.mp4 24" \
  -n ffmpeg "taskset -c $cores $reference"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work/times.json" "$size" "$length" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"export of {sys.argv[3]} s of {sys.argv[2]} 60 fps 10-bit HEVC on a 24 fps timeline: "
      f"tarvane {runs['tarvane']:.2f} s, ffmpeg {runs['ffmpeg']:.2f} s, ratio {runs['tarvane'] / runs['ffmpeg']:.2f}")
PY
