#!/usr/bin/env bash
# Picture against sound, measured from outside the editor: av_sync_job plays
# a clip with a white flash and a 1 kHz beep together once a second
# (ffmpeg-made, black between) in the real window on a private Xvfb display,
# its sound through a private PulseAudio server's null sink. One ffmpeg
# process records, on the system clock, a patch of the player (x11grab, 250
# pictures a second), a patch of a bare calibration window, and the sink's
# monitor. Before the editor plays, the calibration (bench/av_sync_calibrate.py)
# draws a flash in the bare window and writes a beep to pacat at known times:
# what the recording adds to each (the grab's and the monitor's own delay,
# and pacat's small buffer) is taken off the editor's figures.
#
# Printed per case (24, 30 and 60 fps; 100 % and 200 %; from Space, after a
# seek, after a pause, after a speed change): the median and the worst of how
# long the flash reached the screen after its beep was heard, over RUNS=
# runs (default 5) of the beeps after the case's action. The editor runs
# pinned to CORES= (default 10-13), the recording to CAPTURE_CORES= (default
# 14); the load is printed before and after. Builds in Release without
# sanitizers; JOB=path runs another build's program. It stops with its reason
# when it cannot run (no PulseAudio server, no x11grab, a case that gives no
# pair of flash and beep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
[ -n "${JOB:-}" ] || build_bench_targets av_sync_job
job=${JOB:-$build/bench/av_sync_job}
runs=${RUNS:-5}
cores=${CORES:-10-13}
capture_cores=${CAPTURE_CORES:-14}
fps_list=${FPS_LIST:-24 30 60}
scales=${SCALES:-1 2}
cases=${CASES:-play seek pause speed}

work=$(mktemp -d)
pulse= xvfb=
trap '[ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_sound "$work/pulse"
if [ -z "${PULSE_SERVER:-}" ]; then
  echo "${0##*/}: cannot run: no PulseAudio server program (set PULSEAUDIO= or PULSE_ROOT=)" >&2
  exit 1
fi
if ! ffmpeg -hide_banner -devices 2>/dev/null | grep -q x11grab || ! ffmpeg -hide_banner -devices 2>/dev/null | grep -q ' pulse'; then
  echo "${0##*/}: cannot run: this ffmpeg cannot grab X11 or record PulseAudio" >&2
  exit 1
fi
command -v pacat >/dev/null || { echo "${0##*/}: cannot run: no pacat" >&2; exit 1; }
start_private_display
export DISPLAY=:$num

for fps in $fps_list; do
  # Flash (100 ms) and beep (50 ms) together at each whole second.
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
    -i "color=c=black:s=320x180:r=$fps:d=12,drawbox=c=white:t=fill:enable='lt(mod(t\,1)\,0.1)'" -f lavfi \
    -i "aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t\,1)\,0.05)':s=48000:d=12" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -g "$fps" -bf 0 -c:a aac -ac 2 "$work/flash$fps.mp4"
done

# One run: the job of $1 fps, case $2, at scale $3; the offsets in ms (picture
# after sound), one a line, appended to $work/offsets-$1-$2-$3.
one_run() {
  local fps=$1 what=$2 scale=$3 t0 out=$work/run
  rm -f "$out".* "$work/go"
  QT_SCALE_FACTOR=$scale taskset -c "$cores" "$job" "$work/flash$fps.mp4" "$fps" "$what" "$work/go" \
    >"$out.job" 2>"$out.job-errors" &
  local pid=$!
  for _ in $(seq 600); do grep -q '^region' "$out.job" 2>/dev/null && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if ! grep -q '^region' "$out.job"; then
    wait $pid || true
    echo "${0##*/}: cannot run: the editor did not show the clip ($fps fps, $what, scale $scale):" >&2
    tail -n 5 "$out.job-errors" | sed 's/^/    /' >&2
    return 1
  fi
  read -r _ rx ry rw rh < <(grep '^region' "$out.job")
  t0=$(date +%s)
  taskset -c "$capture_cores" ffmpeg -hide_banner -nostdin -loglevel info -y -copyts \
    -thread_queue_size 4096 -f x11grab -framerate 250 -video_size "${rw}x$rh" -i "$DISPLAY+$rx,$ry" \
    -thread_queue_size 4096 -f x11grab -framerate 250 -video_size 24x24 -i "$DISPLAY+1560,960" \
    -thread_queue_size 4096 -f pulse -sample_rate 48000 -channels 2 -i bench.monitor \
    -filter_complex "[0:v]format=gray,setpts=PTS-$t0/TB,showinfo[v0];[1:v]format=gray,setpts=PTS-$t0/TB,showinfo[v1];[2:a]asetpts=PTS-$t0/TB,silencedetect=n=-30dB:d=0.2[a]" \
    -map '[v0]' -f null - -map '[v1]' -f null - -map '[a]' -f null - 2>"$out.capture" &
  local capture=$!
  sleep 1
  taskset -c "$capture_cores" python3 "$root/bench/av_sync_calibrate.py" 1560 960 24 >"$out.cal"
  touch "$work/go"
  local status=0
  wait $pid || status=$?
  sleep 0.5
  kill -INT $capture 2>/dev/null || true
  wait $capture || true
  if [ "$status" -ne 0 ]; then
    echo "${0##*/}: cannot run: the job ended with status $status ($fps fps, $what, scale $scale):" >&2
    tail -n 5 "$out.job-errors" | sed 's/^/    /' >&2
    return 1
  fi
  python3 "$root/bench/av_sync_offsets.py" "$t0" "$out.capture" "$out.cal" "$out.job" >>"$work/offsets-$fps-$what-$scale"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; editor on cores $cores, recording on $capture_cores; RUNS=$runs"
printf '%-6s %-6s %-7s %9s %8s %8s %6s\n' fps scale case median latest earliest beeps
for scale in $scales; do
  for fps in $fps_list; do
    for what in $cases; do
      : >"$work/offsets-$fps-$what-$scale"
      for _ in $(seq "$runs"); do one_run "$fps" "$what" "$scale"; done
      python3 - "$work/offsets-$fps-$what-$scale" "$fps" "$scale" "$what" <<'EOF'
import statistics, sys
lines = [l.split() for l in open(sys.argv[1]) if l.strip()]
xs = [float(v) for k, v in lines if k == "offset"]
missing = sum(1 for k, _ in lines if k == "missing")
if not xs:
    sys.exit(f"av_sync.sh: cannot run: no pair of flash and beep recorded at {sys.argv[2]} fps, {sys.argv[4]}, "
             f"scale {sys.argv[3]}")
worst = max(xs)
print(f"{sys.argv[2]:<6} {int(float(sys.argv[3]) * 100):>4} % {sys.argv[4]:<7} {statistics.median(xs):7.1f}ms "
      f"{worst:6.1f}ms {min(xs):6.1f}ms {len(xs):6d}{f'  ({missing} beeps without a flash)' if missing else ''}")
EOF
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
