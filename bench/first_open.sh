#!/usr/bin/env bash
# The session's first open of a project against opening it again, in the
# editor's real window on a private Xvfb display with Qt Quick's software
# renderer: timeline_edit_job opens the project from the start screen (the
# first open of the session), closes it back to the start screen and opens it
# again three times; each open from the Open call to the frame swap that
# draws the project's tracks. The anchor is the 80-clip project's re-open in
# the same run (the first open is held against it, and the first opens of
# the larger projects against theirs and against 1 s). The first open waits
# until the editor is prepared behind the start screen (its median time from
# the start screen's showing is printed beside). Each open is also timed to
# the frame swap that shows the project's first picture in the player, and
# those of the larger projects are held against the 80-clip project's. The
# 80-clip runs take turns with the others'. Medians of RUNS. Builds in Release without
# sanitizers; JOB=path and VIEW_JOB=path run another build's programs.
# SIZES= the clip counts besides 80, RUNS= the runs, DISPLAY_NUMBER= the
# private display.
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
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
write_timeline_projects "$view_job" "$work" 80 $sizes

open() {  # clips; appends "clips first again prepared picture-first picture-again" to the times
  local line
  line=$(HOME=$work DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    run_job timeout 300 "$job" open "$work/p$1.tarvane" | grep 'open from the start screen' || true)
  if [ -z "$line" ]; then
    echo "${0##*/}: cannot run: the $1-clip project gave no figures" >&2
    exit 1
  fi
  echo "$1 $(echo "$line" | grep -oE '[0-9]+ ms' | tr -d 'ms' | tr '\n' ' ')" >>"$work/times"
}
open 80 >/dev/null  # once unmeasured: the files are then in the page cache
: >"$work/times"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
for _ in $(seq "$runs"); do
  for n in $sizes; do
    open 80
    open "$n"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # clips, column (2 first, 3 again, 4 the editor prepared, 5 and 6 first and again to the picture)
  awk -v n="$1" -v c="$2" '$1 == n && NF >= c { print $c }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
for n in 80 $sizes; do
  awk -v n="$n" -v r="$runs" -v f="$(median "$n" 2)" -v a="$(median "$n" 3)" -v p="$(median "$n" 4)" '
    BEGIN {
      printf "%d clips, medians of %d: first open of the session %s ms, open again %s ms (%s); editor prepared %s ms after the start screen showed\n",
             n, r, f, a, (f == "-" || a == "-" || a == 0) ? "-" : sprintf("%.2f", f / a), p
    }'
done
for n in $sizes; do
  awk -v n="$n" -v r="$runs" -v f="$(median "$n" 5)" -v a="$(median "$n" 6)" -v f80="$(median 80 5)" \
    -v a80="$(median 80 6)" '
    function ratio(x, y) { return (x == "-" || y == "-" || y == 0) ? "-" : sprintf("%.2f", x / y) }
    BEGIN {
      printf "%d clips against 80, to the first picture, medians of %d: first open of the session %s ms against %s ms (%s), open again %s ms against %s ms (%s)\n",
             n, r, f, f80, ratio(f, f80), a, a80, ratio(a, a80)
    }'
done
