#!/usr/bin/env bash
# The transcription of a 10-minute clip (speech made with espeak-ng, a word
# every 2 s, under a 320x180 picture) against the scripted speech server on
# loopback (scripts/speech-server), as the editor's "transcribe" job does it.
# Printed: the editor's CPU time (the job's process: reading the sound,
# cutting it into pieces, sending them, reading the answers) beside the
# server's (its process and the ffmpeg it decodes with), and beside reading
# the clip's sound at 16 kHz mono with the ffmpeg tool, the floor of what
# the editor must do. Goal: the editor's time at most 1.5x that reading.
# Medians over RUNS rounds (default 3); MINUTES=n sets the clip's length.
# Builds in Release without sanitizers; its own temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
build_bench_targets transcription_job
job="$build/bench/transcription_job"

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
minutes=${MINUTES:-10}
seconds=$((minutes * 60))
espeak-ng -w "$work/word.wav" "launch"
# A word every 2 s: the word, then silence up to 2 s, repeated.
ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/word.wav" -af "apad=whole_dur=2" -ar 48000 -ac 1 "$work/two.wav"
ffmpeg -hide_banner -loglevel error -nostdin -y -stream_loop $((seconds / 2 - 1)) -i "$work/two.wav" \
  -f lavfi -i "testsrc2=s=320x180:r=30:d=$seconds" -map 1:v -map 0:a -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p -c:a aac -shortest "$work/clip.mp4"

port=$((20000 + RANDOM % 20000))
python3 "$root/scripts/speech-server" --port "$port" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.1; done
grep -q listening "$work/server.log"
url="http://127.0.0.1:$port/v1"

# CPU seconds (user + system, with waited-for children) of process $1 so far.
cpu_of() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15 + $16 + $17) / hz }' "/proc/$1/stat"; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
: >"$work/times"
for _ in $(seq "${RUNS:-3}"); do
  before=$(cpu_of "$server")
  /usr/bin/time -f "editor %e %U %S" -a -o "$work/times" "$job" "$work/clip.mp4" "$url" 2>"$work/job.log"
  after=$(cpu_of "$server")
  echo "server 0 $(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }') 0" >>"$work/times"
  /usr/bin/time -f "read %e %U %S" -a -o "$work/times" \
    ffmpeg -hide_banner -loglevel error -nostdin -i "$work/clip.mp4" -vn -ac 1 -ar 16000 -f s16le - >/dev/null
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "job: $(cat "$work/job.log")"
median() {  # side, column (2 wall, 3 cpu)
  awk -v side="$1" -v col="$2" '$1 == side { print (col == 3) ? $3 + $4 : $2 }' "$work/times" |
    sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
awk -v e="$(median editor 3)" -v w="$(median editor 2)" -v s="$(median server 3)" -v r="$(median read 3)" \
  -v m="$minutes" 'BEGIN {
  printf "transcription of %d min, median: editor %.2f s CPU (%.2f s wall), server %.2f s CPU, reading the sound with ffmpeg %.2f s CPU\n", m, e, w, s, r
  printf "editor / reading %.2f (goal at most 1.50: %s)\n", e / r, e / r <= 1.5 ? "met" : "missed"
}'
