#!/usr/bin/env bash
# Video decoding against the ffmpeg tool on a generated 1080p H.264 file:
#   - whole-file decode throughput beside `ffmpeg -i FILE -f null -`;
#   - the median time of a random seek+decode beside
#     `ffmpeg -ss T -i FILE -frames:v 1 -f null -` (both including process start
#     and open), and the median seek+decode inside one open decoder.
# Builds in Release without sanitizers. Needs hyperfine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
  -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON \
  -DTARVANE_COMPONENTS="tarvane-support;tarvane-av;tarvane-probe;tarvane-decoder" >/dev/null
cmake --build "$build" ${JOBS:+-j "$JOBS"} --target video_decode_job >/dev/null
bench="$build/bench/video_decode_job"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
video="$work/1080p.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=10 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 "$video"

median() {  # median column of a hyperfine CSV row for command number $2 (1-based)
  awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"
}

echo "== decode throughput (300 frames of 1920x1080)"
hyperfine --warmup 1 --runs 5 --export-csv "$work/decode.csv" \
  "$bench decode $video 0" "ffmpeg -hide_banner -loglevel error -nostdin -i $video -f null -"
ours=$(median "$work/decode.csv" 1)
ref=$(median "$work/decode.csv" 2)
awk -v o="$ours" -v r="$ref" 'BEGIN { printf "decode: tarvane %.3f s (%.0f fps), ffmpeg %.3f s (%.0f fps), ratio %.2f\n", o, 300 / o, r, 300 / r, o / r }'

echo "== random seek + decode of one picture"
times=$(awk 'BEGIN { srand(7); for (i = 0; i < 5; i++) printf "%s%.2f", (i ? "," : ""), rand() * 9.5 }')
hyperfine --warmup 1 --runs 5 --export-csv "$work/seek.csv" -L t "$times" \
  "$bench seek $video {t}" "ffmpeg -hide_banner -loglevel error -nostdin -ss {t} -i $video -frames:v 1 -f null -"
# One row per command and seek time; take each side's median over the times.
middle() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ours=$(awk -F, 'NR > 1 && $1 !~ /^ffmpeg/ { print $4 }' "$work/seek.csv" | middle)
ref=$(awk -F, 'NR > 1 && $1 ~ /^ffmpeg/ { print $4 }' "$work/seek.csv" | middle)
awk -v o="$ours" -v r="$ref" 'BEGIN { printf "seek (process start, open, seek, decode): tarvane %.1f ms, ffmpeg %.1f ms, ratio %.2f\n", o * 1000, r * 1000, o / r }'
inside=$("$bench" seeks "$video" 50)
echo "seek inside an open decoder (median of 50 random targets): ${inside} ms"
