#!/usr/bin/env bash
# The playback clock against the sound heard: sound_offset_job plays a file
# with a 50 ms beep each second through the editor's audio output to the
# null sink of a private PulseAudio server (bench/common.bash) and records
# the sink's monitor. Printed: the latency the server reports for the
# editor's stream, and for each beep how far the clock's position ran ahead
# of its sound, beside the count of frames handed to the server (what the
# clock counted before it took the latency off). The goal: within 20 ms.
# Without a server program it cannot run, and says so. Builds in
# Release without sanitizers; JOB=path runs another build's program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
[ -n "${JOB:-}" ] || build_bench_targets sound_offset_job
job=${JOB:-$build/bench/sound_offset_job}

work=$(mktemp -d)
pulse=
trap '[ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_sound "$work/pulse"
if [ -z "${PULSE_SERVER:-}" ]; then
  echo "${0##*/}: cannot run: no private PulseAudio server (no server program: pulseaudio on the PATH, PULSEAUDIO= or PULSE_ROOT=; or it did not start)" >&2
  exit 1
fi
# A 1 kHz beep of 50 ms at 0.5 s, 1.5 s, ... of six seconds.
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
  -i "aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t+0.5\,1)\,0.05)':s=48000:d=6" -ac 2 "$work/beeps.wav"
"$job" "$work/beeps.wav" bench.monitor
