#!/usr/bin/env bash
# The timeline with many clips against the same editor with 80 clips, in one
# run: timeline_view_job writes projects of two-second clips (half video with
# sound on a video track, half audio on an audio track, cut from two small
# generated files) and opens each in the editor's real window on the
# offscreen platform with Qt Quick's software renderer, from the start screen
# to the first frame that draws the tracks; then one zoom notch and one
# scroll notch on the lanes, each to the frame that draws it, and the memory
# after the open. The 80-clip project is the anchor: its runs take turns with
# the others' and every figure is printed beside its own. Medians of RUNS.
# Builds in Release without sanitizers; JOB=path runs another build's program.
# SIZES= the clip counts against the anchor, RUNS= the runs, LIMIT= seconds a
# run may take.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ]; then
  build_bench_targets timeline_view_job
fi
job=${JOB:-$build/bench/timeline_view_job}
sizes=${SIZES:-1000 5000 33000}
runs=${RUNS:-3}
limit=${LIMIT:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=320x180:r=30:d=20 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$work/video.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=48000:duration=20 \
  -c:a aac -ac 2 "$work/audio.m4a"
for n in 80 $sizes; do
  HOME=$work "$job" project "$n" "$work/p$n.tarvane" "$work/video.mp4" "$work/audio.m4a" >/dev/null
done

view() {  # clips; appends "clips open memory zoom scroll rows" to the times
  local line
  line=$(HOME=$work QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic NO_COLOR=1 \
    timeout "$limit" "$job" view "$work/p$1.tarvane" 2>/dev/null | grep ' clips: open ' || true)
  if [ -z "$line" ]; then
    echo "$1 clips: no figures within $LIMIT_TEXT" >&2
    echo "$1 - - - - -" >>"$work/times"
    return
  fi
  echo "$line" | awk -v n="$1" '{ gsub(",", ""); print n, $4, $7, $11, $15, $22 }' >>"$work/times"
}
LIMIT_TEXT="$limit s"
view 80 >/dev/null  # once unmeasured: the files are then in the page cache
: >"$work/times"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  for n in $sizes; do
    view 80
    view "$n"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
median() {  # clips, column (2 open, 3 memory, 4 zoom, 5 scroll, 6 rows in the window)
  awk -v n="$1" -v c="$2" '$1 == n && $c != "-" { print $c }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
a_open=$(median 80 2) a_mem=$(median 80 3) a_zoom=$(median 80 4) a_scroll=$(median 80 5) a_rows=$(median 80 6)
for n in $sizes; do
  awk -v n="$n" -v r="$runs" -v o="$(median "$n" 2)" -v m="$(median "$n" 3)" -v z="$(median "$n" 4)" \
    -v s="$(median "$n" 5)" -v w="$(median "$n" 6)" -v aw="$a_rows" -v ao="$a_open" -v am="$a_mem" -v az="$a_zoom" -v as="$a_scroll" '
    function ratio(x, a) { return (x == "-" || a == "-" || a == 0) ? "-" : sprintf("%.2f", x / a) }
    BEGIN {
      printf "%d clips against 80, medians of %d: open to a drawn timeline %s ms against %s ms (%s)," \
             " of which the file and the projection until the rows reach the window %s ms against %s ms;" \
             " one zoom notch %s ms against %s ms (%s); one scroll notch %s ms against %s ms (%s);" \
             " memory after the open %s MiB against %s MiB (%s)\n",
             n, r, o, ao, ratio(o, ao), w, aw, z, az, ratio(z, az), s, as, ratio(s, as), m, am, ratio(m, am)
    }'
done
