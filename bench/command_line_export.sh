#!/usr/bin/env bash
# The export without a window against the Export dialog's, on the same
# project in one run: the 1080p picture-in-picture project of many_clips_job
# with CLIPS (120) clips of 15 pictures on four tracks (15 s, 450 pictures).
#   dialog:   editor_memory_job exports it from the editor's real window
#             (offscreen), with the dialog's defaults; the figure is the
#             export's own time, from the start to the finished state;
#   command:  `tarvane --export` in a process of its own; the figure is the
#             whole process's wall time, its start and the project's reading
#             included;
#   pieces:   the same export as three pieces (--from/--to, a third each)
#             and their join, one after another; the figure is the CPU time
#             (user + system) of the three and of the join, beside the whole
#             command-line export's.
# The sides take turns; medians of RUNS (5). The goals: the command line
# within 5 % of the dialog's time, the pieces' CPU near the whole's. Builds in
# Release without sanitizers; CORES=list pins every job to those cores.
# On 15 shared cores at a load of 15-30, pinned to four, medians of 5: the
# dialog 11.00 s, the command line 11.35 s (1.032; about 0.35 s of it is the
# process's start and the runtime module's loading, which the dialog's figure
# does not hold), the three pieces 46.47 s of CPU beside the whole's 25.64 s
# (1.812: each 5 s piece also encodes 3 s of context past each inner end, 12 s
# more in all, so that the join is the whole export's pictures), the join
# 0.16 s. Those figures were taken with 3 s of context; a piece now encodes 5 s,
# so the pieces' CPU is higher by about the same measure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
build_bench_targets editor_memory_job many_clips_job tarvane tarvane_runtime tarvane_audio
job=$build/bench/editor_memory_job
projects=$build/bench/many_clips_job
editor=$build/app/tarvane/tarvane
clips=${CLIPS:-120}
runs=${RUNS:-5}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
write_pip_media "$work"
run_job "$projects" pip "$clips" "$work/film.tarvane" "$work/film" "$work/video.mp4" "$work/music.m4a"
seconds=$(awk -v c="$clips" 'BEGIN { print c / 4 * 15 / 30 }')
third=$(awk -v s="$seconds" 'BEGIN { printf "%.3f", s / 3 }')
two_thirds=$(awk -v s="$seconds" 'BEGIN { printf "%.3f", 2 * s / 3 }')

: >"$work/times"
cpu() { awk '{ print $1 + $2 }' "$1"; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores${CORES:+, the jobs on cores $CORES}"
for _ in $(seq "$runs"); do
  HOME=$work QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software NO_COLOR=1 \
    run_job "${pin[@]}" "$job" exports "$work/film.tarvane" "$work/dialog.mp4" 1 |
    awk '/^export 1 of/ { for (i = 1; i <= NF; ++i) if ($i == "s):") print "dialog", $(i - 1) }' >>"$work/times"
  run_job env -u DISPLAY HOME=$work /usr/bin/time -f "%e %U %S" -o "$work/one" "${pin[@]}" "$editor" --export \
    "$work/film.tarvane" --output "$work/command.mp4"
  awk '{ print "command", $1; print "whole_cpu", $2 + $3 }' "$work/one" >>"$work/times"
  total=0
  for piece in "0 $third" "$third $two_thirds" "$two_thirds $seconds"; do
    set -- $piece
    run_job env -u DISPLAY HOME=$work /usr/bin/time -f "%U %S" -o "$work/one" "${pin[@]}" "$editor" --export \
      "$work/film.tarvane" --output "$work/piece-$1.mp4" --from "$1" --to "$2"
    total=$(awk -v t="$total" '{ print t + $1 + $2 }' "$work/one")
  done
  run_job env -u DISPLAY HOME=$work /usr/bin/time -f "%U %S" -o "$work/one" "${pin[@]}" "$editor" --join \
    "$work/joined.mp4" "$work/piece-0.mp4" "$work/piece-$third.mp4" "$work/piece-$two_thirds.mp4"
  echo "pieces_cpu $total" >>"$work/times"
  echo "join_cpu $(cpu "$work/one")" >>"$work/times"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
d=$(frames "$work/dialog.mp4") c=$(frames "$work/command.mp4") j=$(frames "$work/joined.mp4")
echo "pictures exported: dialog $d, command line $c, pieces joined $j"
if [ "$d" != "$c" ] || [ "$c" != "$j" ]; then
  echo "${0##*/}: cannot run: the three exports differ in length" >&2
  exit 1
fi
median() {  # side: the median
  awk -v side="$1" '$1 == side { print $2 }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : 0) }'
}
for side in dialog command whole_cpu pieces_cpu join_cpu; do
  if [ "$(median "$side")" = 0 ]; then
    echo "${0##*/}: cannot run: no figure for $side" >&2
    exit 1
  fi
done
awk -v dl="$(median dialog)" -v cl="$(median command)" -v w="$(median whole_cpu)" -v p="$(median pieces_cpu)" \
  -v jn="$(median join_cpu)" -v n="$runs" -v c="$clips" -v f="$c" '
  BEGIN {
    printf "command-line export (%d clips, 1080p picture in picture, %d pictures), medians of %d: the dialog %.2f s, the command line %.2f s (%.3f of the dialog, goal at most 1.05)\n",
           c, f, n, dl, cl, cl / dl
    printf "three pieces: %.2f s of CPU beside the whole export'"'"'s %.2f s (%.3f), and %.2f s for their join\n",
           p, w, p / w, jn
  }'
