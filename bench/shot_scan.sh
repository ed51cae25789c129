#!/usr/bin/env bash
# The shot scan of a 10-minute 1080p30 H.264 clip (testsrc2 whose hue turns
# every 30 s: 19 cuts) beside decoding the same clip at the filmstrip's size
# (every picture decoded and made small: the scan's own reading without the
# detector) and beside the ffmpeg tool's scene detection on it
# (`select='gt(scene,0.3)'`). The scan and the decode run at the low priority
# of the editor's background work; the goal is a scan of at most 1.2x the
# decode. The three take turns, one run each, so that a change in the
# machine's load (it is shared) does not favour one; the figures are the
# medians of wall and CPU time (user + system). Builds in Release without
# sanitizers. MINUTES=n makes the clip shorter or longer; RUNS=n sets the
# rounds (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
  -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON \
  -DTARVANE_COMPONENTS="tarvane-support;tarvane-av;tarvane-probe;tarvane-decoder;tarvane-analysis" >/dev/null
cmake --build "$build" ${JOBS:+-j "$JOBS"} --target shot_scan_job >/dev/null
job="$build/bench/shot_scan_job"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
minutes=${MINUTES:-10}
seconds=$((minutes * 60))
frames=$((seconds * 30))
video="$work/clip.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=30:d=$seconds" \
  -vf "hue=h='90*floor(t/30)'" -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 120 "$video"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "scan: $("$job" scan "$video" 2>&1)"
scene_changes=$(ffmpeg -hide_banner -nostdin -i "$video" -an -vf "select='gt(scene,0.3)',showinfo" -f null - 2>&1 |
  grep -c 'Parsed_showinfo.*pts_time' || true)
echo "ffmpeg scene detection: $scene_changes changes"
: >"$work/times"
for _ in $(seq "${RUNS:-3}"); do
  for side in decode scan scene; do
    case $side in
      decode) cmd=("$job" decode "$video") ;;
      scan) cmd=("$job" scan "$video") ;;
      scene) cmd=(ffmpeg -hide_banner -loglevel error -nostdin -i "$video" -an -vf "select='gt(scene,0.3)'" -f null -) ;;
    esac
    /usr/bin/time -f "$side %e %U %S" -a -o "$work/times" "${cmd[@]}" >/dev/null 2>&1
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # side, column (2 wall, 3 cpu)
  awk -v side="$1" -v col="$2" '$1 == side { print (col == 3) ? $3 + $4 : $2 }' "$work/times" |
    sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
for col in 2 3; do
  [ "$col" = 2 ] && what="wall time" || what="CPU time"
  awk -v d="$(median decode $col)" -v s="$(median scan $col)" -v f="$(median scene $col)" -v n="$frames" \
    -v w="$what" -v m="$minutes" 'BEGIN {
    printf "%s of %d min of 1080p30, median: decode at strip size %.2f s (%.0f fps), shot scan %.2f s (%.0f fps), ffmpeg scene detection %.2f s\n", w, m, d, n / d, s, n / s, f
    printf "%s: scan / decode %.2f (goal at most 1.20: %s), scan / ffmpeg scene detection %.2f\n", w, s / d, s / d <= 1.2 ? "met" : "missed", s / f
  }'
done
