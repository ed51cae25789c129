#!/usr/bin/env bash
# A long project opened from its recent entry against a short one, in the
# editor's real window on a private Xvfb display with Qt Quick's software
# renderer: timeline_edit_job recent opens each project once, then five
# times from a click on its entry in the start screen's recent projects, each
# timed from the click to the frame swap that draws its tracks and to the one
# that shows its first picture in the player. The anchor is the 80-clip
# project, whose jobs take turns with the longer one's. Every job runs on the
# cores CORES (taskset -c, default 11-14). Prints the medians of RUNS jobs
# (each a median of five opens) and the ratios. Builds in Release without
# sanitizers; JOB=path and VIEW_JOB=path run another build's programs.
# SIZES= the clip counts besides 80, RUNS= the jobs, DISPLAY_NUMBER= the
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
cores=${CORES:-11-14}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
write_timeline_projects "$view_job" "$work" 80 $sizes

open() {  # clips; appends "clips tracks picture" to the times
  local line
  line=$(HOME=$work DISPLAY=":$num" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software NO_COLOR=1 \
    timeout 300 taskset -c "$cores" "$job" recent "$work/p$1.tarvane" 2>"$work/err" |
    grep 'open from its recent entry' || true)
  if [ -z "$line" ]; then
    echo "recent_open.sh: cannot run: the $1-clip job gave no figures:" >&2
    tail -5 "$work/err" >&2
    exit 1
  fi
  echo "$1 $(echo "$line" | sed 's/.*: //' | grep -oE '[0-9]+ ms' | tr -d 'ms' | tr '\n' ' ')" >>"$work/times"
}
open 80  # once unmeasured: the files are then in the page cache
: >"$work/times"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores of $(nproc)"
for _ in $(seq "$runs"); do
  for n in $sizes; do
    open 80
    open "$n"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # clips, column (2 to the tracks, 3 to the first picture)
  awk -v n="$1" -v c="$2" '$1 == n && NF >= c { print $c }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
for n in $sizes; do
  awk -v n="$n" -v r="$runs" -v t="$(median "$n" 2)" -v p="$(median "$n" 3)" -v t80="$(median 80 2)" \
    -v p80="$(median 80 3)" '
    function ratio(x, y) { return (x == "-" || y == "-" || y == 0) ? "-" : sprintf("%.2f", x / y) }
    BEGIN {
      printf "%d clips against 80 from a click on the recent entry, medians of %d jobs: to the tracks %s ms against %s ms (%s), to the first picture %s ms against %s ms (%s)\n",
             n, r, t, t80, ratio(t, t80), p, p80, ratio(p, p80)
    }'
done
