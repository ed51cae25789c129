#!/usr/bin/env bash
# Edits and drags on a long timeline against the same editor with 80 clips,
# in one run. The projects are timeline_view_job's (two-second clips end to
# end, half video with sound, half audio); timeline_edit_job drives the
# editor's real window on a private Xvfb display with Qt Quick's software
# renderer:
#   edits  a Delete, a move by drag and release, a split with Ctrl+B, a trim
#          of a video clip's right edge by drag and release, the Ctrl+Z of
#          each and the Ctrl+Shift+Z of the split, on the tracks in view, each
#          from the key or the release to the frame swap that draws the new
#          projection;
#   drags  one pointer move of a clip move, an edge trim and a marquee, each
#          to the frame swap that draws it; and the speed of the edge
#          auto-scroll while a moved clip is held beyond the lanes' right edge
#          (the rule: 16 px each 16 ms tick at full speed, 1,000 px/s);
# and for each, the longest time the window's thread kept its event loop
# waiting (a click would have waited as long), the median of the runs and
# the worst run.
# The 80-clip project is the anchor: its runs take turns with the others' and
# every figure is printed beside its own. Medians of RUNS runs (each run the
# median of its rounds). Builds in Release without sanitizers; JOB=path and
# VIEW_JOB=path run another build's programs. SIZES= the clip counts against
# the anchor, RUNS= the runs (5), MODES= the modes ("edits drags"), CORES=
# the cores every run is pinned to (taskset -c, 11-14), LIMIT= seconds a run
# may take, DISPLAY_NUMBER= the private display (a free one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ]; then
  build_bench_targets timeline_edit_job timeline_view_job
fi
job=${JOB:-$build/bench/timeline_edit_job}
view_job=${VIEW_JOB:-$build/bench/timeline_view_job}
sizes=${SIZES:-5000}
runs=${RUNS:-5}
modes=${MODES:-edits drags}
cores=${CORES:-11-14}
limit=${LIMIT:-600}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
write_timeline_projects "$view_job" "$work" 80 $sizes

run() {  # mode clips; appends "clips mode figures..." to the times
  local line
  line=$(HOME=$work DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    run_job timeout "$limit" taskset -c "$cores" "$job" "$1" "$work/p$2.tarvane" | grep -E 'edits to the screen|drags, one' || true)
  if [ -z "$line" ]; then
    echo "${0##*/}: cannot run: the $2-clip project gave no $1 figures within $limit s" >&2
    exit 1
  fi
  # The numbers of the line, in order.
  echo "$2 $1 $(echo "$line" | sed 's/^[0-9]* clips//' | grep -oE '[0-9]+(\.[0-9]+)?' | tr '\n' ' ')" >>"$work/times"
}
run edits 80 >/dev/null  # once unmeasured: the files are then in the page cache
: >"$work/times"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores of $(nproc)"
for _ in $(seq "$runs"); do
  for n in $sizes; do
    for mode in $modes; do
      run "$mode" 80
      run "$mode" "$n"
    done
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # clips, mode, column (1 the first figure)
  awk -v n="$1" -v m="$2" -v c="$(($3 + 2))" '$1 == n && $2 == m && NF >= c { print $c }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
worst() {  # clips, mode, column: the largest of the runs
  awk -v n="$1" -v m="$2" -v c="$(($3 + 2))" '$1 == n && $2 == m && NF >= c { print $c }' "$work/times" | sort -g |
    tail -n 1
}
# "median ms (worst run ms)" of the longest waits of the window's thread
wait_of() {  # clips, mode
  local c=5
  [ "$2" = edits ] && c=7
  echo "$(median "$1" "$2" $c) ms (worst run $(worst "$1" "$2" $c) ms)"
}
figure() {  # label, unit, mode, column, clips
  awk -v l="$1" -v u="$2" -v x="$(median "$5" "$3" "$4")" -v a="$(median 80 "$3" "$4")" '
    BEGIN { printf "%s %s %s against %s %s (%s)", l, x, u, a, u, (x == "-" || a == "-" || a == 0) ? "-" : sprintf("%.2f", x / a) }'
}
ran() { [[ " $modes " == *" $1 "* ]]; }  # whether MODES holds the mode
for n in $sizes; do
  echo "$n clips against 80, medians of $runs runs (the modes run: $modes):"
  if ran edits; then
    echo "  edits to the screen: $(figure split ms edits 1 "$n"); $(figure delete ms edits 2 "$n");" \
      "$(figure move ms edits 3 "$n"); $(figure trim ms edits 4 "$n"); $(figure undo ms edits 5 "$n");" \
      "$(figure redo ms edits 6 "$n")"
    echo "  the longest wait of the window's thread during the edits (limit 100 ms): $(wait_of "$n" edits)" \
      "against $(wait_of 80 edits)"
  fi
  if ran drags; then
    echo "  one pointer move to the screen: $(figure 'clip move' ms drags 1 "$n"); $(figure trim ms drags 2 "$n");" \
      "$(figure marquee ms drags 3 "$n")"
    echo "  edge auto-scroll at full speed (the rule: 1000 px/s): $(figure '' px/s drags 4 "$n")"
    echo "  the longest wait of the window's thread during the drags (limit 100 ms): $(wait_of "$n" drags)" \
      "against $(wait_of 80 drags)"
  fi
done
