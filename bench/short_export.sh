#!/usr/bin/env bash
# A short export's peak memory against the ffmpeg tool's for the same job, in
# one run: the 1080p picture-in-picture project of many_clips_job with CLIPS
# (40) clips of 15 pictures, a quarter on each of four tracks (V1 the video
# full frame, V2 the same file at 35 %, A1 its sound, A2 the music): 150
# pictures, 5 s.
#   editor:  editor_memory_job exports it once from the editor's real window
#            (offscreen, Qt Quick's software renderer); the figure is how far
#            the editor's resident memory rose above what it was before the
#            export (its peak, VmHWM, reset before the export);
#   engine:  many_clips_job exports it in a process of its own; the figure is
#            the whole process's peak;
#   ffmpeg:  the same cuts through the tool's concat demuxer, the inset
#            scaled and overlaid, the two sounds mixed, into the same encoder
#            settings (H.264 CRF 18 preset medium, AAC); its whole peak.
# The three take turns; medians of RUNS (5). Builds in Release without
# sanitizers; JOB=path and PROJECTS=path run another build's
# editor_memory_job and many_clips_job; CORES=list pins every job to those
# cores (taskset -c).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ]; then
  build_bench_targets editor_memory_job many_clips_job
fi
job=${JOB:-$build/bench/editor_memory_job}
projects=${PROJECTS:-$build/bench/many_clips_job}
clips=${CLIPS:-40}
runs=${RUNS:-5}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
write_pip_media "$work"
run_job "$projects" pip "$clips" "$work/short.tarvane" "$work/short" "$work/video.mp4" "$work/music.m4a"

: >"$work/times"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores${CORES:+, the jobs on cores $CORES}"
for _ in $(seq "$runs"); do
  # The editor: its peak during the export over its memory just before it.
  HOME=$work QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software NO_COLOR=1 \
    run_job "${pin[@]}" "$job" exports "$work/short.tarvane" "$work/out.mp4" 1 |
    awk '/^export 1 of/ { for (i = 1; i <= NF; ++i) { if ($i == "before,") b = $(i - 2); if ($i == "highest") h = $(i + 1) }
      print "editor", (h - b) * 1024 }' >>"$work/times"
  run_job /usr/bin/time -f "engine %M" -a -o "$work/times" "${pin[@]}" "$projects" export "$work/short.tarvane" \
    "$work/engine.mp4" >/dev/null
  run_job /usr/bin/time -f "ffmpeg %M" -a -o "$work/times" "${pin[@]}" ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f concat -safe 0 -i "$work/short-v1.txt" -f concat -safe 0 -i "$work/short-v2.txt" \
    -f concat -safe 0 -i "$work/short-a2.txt" \
    -filter_complex "[1:v]scale=672:378[s];[0:v][s]overlay=1200:675[v];[0:a][2:a]amix=inputs=2:normalize=0[a]" \
    -map '[v]' -map '[a]' -c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p -c:a aac -b:a 192k -ar 48000 \
    -ac 2 "$work/ffmpeg.mp4" >/dev/null
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
echo "pictures exported: editor $(frames "$work/out.mp4"), engine $(frames "$work/engine.mp4"), ffmpeg $(frames "$work/ffmpeg.mp4")"
median() {  # side: the median KiB
  awk -v side="$1" '$1 == side { print $2 }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : 0) }'
}
awk -v e="$(median editor)" -v g="$(median engine)" -v f="$(median ffmpeg)" -v n="$runs" -v c="$clips" '
  BEGIN {
    printf "short export (%d clips, 1080p picture in picture), peak memory, medians of %d: the editor rose %.0f MiB (%.2f of the tool), the engine alone peaked at %.0f MiB (%.2f), the ffmpeg tool at %.0f MiB\n",
           c, n, e / 1024, e / f, g / 1024, g / f, f / 1024
  }'
