#!/usr/bin/env bash
# The timeline with many clips against the same editor with 80 clips, in one
# run: timeline_view_job writes projects of two-second clips (half video with
# sound on a video track, half audio on an audio track, cut from two small
# generated files) and opens each in the editor's real window on the
# offscreen platform with Qt Quick's software renderer, from the start screen
# to the first frame that draws the tracks; then one zoom notch and one
# scroll notch on the lanes, each to the frame that draws it, and the memory
# after the open; then Fit, "+" from Fit and a scroll notch at the widest
# zoom, the memory after those, and the longest time the window's thread
# kept its event loop waiting (a click would have waited as long), the
# median of the runs and the worst run. The software renderer draws on the
# window's thread here, where the editor on a desktop draws on a thread of
# its own; over the long waits the drawing is a few per cent of the thread's
# work, so the waits are those of the window's own work. The 80-clip project
# is the anchor: its runs take turns with the others' and every figure is
# printed beside its own. Medians of RUNS.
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

# The figures the job prints, in this order (see timeline_view_job.cpp).
fields="open memory rows zoom scroll fit plus wide_scroll far_memory stall open_stall"
# The offscreen platform's screen: the editor's window is maximised on it,
# as large as the window the issue's figures came from.
echo '{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 1000,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}' >"$work/screen.json"
view() {  # clips; appends "clips" and the fields to the times
  local line
  line=$(HOME=$work QT_QPA_PLATFORM=offscreen:configfile=$work/screen.json QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic NO_COLOR=1 \
    run_job timeout "$limit" "$job" view "$work/p$1.tarvane" | grep '^figures: ' || true)
  if [ -z "$line" ]; then
    echo "${0##*/}: cannot run: the $1-clip project gave no figures within $limit s" >&2
    exit 1
  fi
  echo "$line" | awk -v n="$1" -v fields="$fields" '{
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); value[kv[1]] = kv[2] }
    k = split(fields, names, " "); out = n
    for (i = 1; i <= k; ++i) out = out " " (names[i] in value ? value[names[i]] : "-")
    print out }' >>"$work/times"
}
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
median() {  # clips, field name
  local c
  c=$(echo "$fields" | awk -v f="$2" '{ for (i = 1; i <= NF; ++i) if ($i == f) print i + 1 }')
  awk -v n="$1" -v c="$c" '$1 == n && $c != "-" { print $c }' "$work/times" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "-") }'
}
worst() {  # clips, field name: the largest of the runs
  local c
  c=$(echo "$fields" | awk -v f="$2" '{ for (i = 1; i <= NF; ++i) if ($i == f) print i + 1 }')
  awk -v n="$1" -v c="$c" '$1 == n && $c != "-" { print $c }' "$work/times" | sort -g | tail -n 1
}
ratio() { awk -v x="$1" -v a="$2" 'BEGIN { print (x == "-" || a == "-" || a == 0) ? "-" : sprintf("%.2f", x / a) }'; }
# "measure ms against anchor ms (ratio)"
against() { echo "$1 against $2 ($(ratio "$1" "$2"))"; }
for f in $fields; do eval "a_$f=\$(median 80 $f)"; done
# At its widest zoom the 80-clip timeline fits the view and does not
# scroll: its anchor is then its scroll notch at the default zoom.
[ "$a_wide_scroll" = "-" ] && a_wide_scroll=$a_scroll
echo "80 clips, medians of $runs: the longest wait of the window's thread $a_stall ms during the view steps" \
  "(worst run $(worst 80 stall) ms), $a_open_stall ms during the open"
for n in $sizes; do
  for f in $fields; do eval "m_$f=\$(median $n $f)"; done
  echo "$n clips against 80, medians of $runs:" \
    "open to a drawn timeline $(against "$m_open" "$a_open") ms," \
    "of which the file and the projection until the rows reach the window $m_rows ms against $a_rows ms;" \
    "one zoom notch $(against "$m_zoom" "$a_zoom") ms; one scroll notch $(against "$m_scroll" "$a_scroll") ms;" \
    "memory after the open $(against "$m_memory" "$a_memory") MiB;" \
    "Fit $(against "$m_fit" "$a_fit") ms; \"+\" from Fit $(against "$m_plus" "$a_plus") ms;" \
    "a scroll notch at the widest zoom $(against "$m_wide_scroll" "$a_wide_scroll") ms;" \
    "memory after those $(against "$m_far_memory" "$a_far_memory") MiB;" \
    "the longest wait of the window's thread $m_stall ms during the view steps (worst run $(worst "$n" stall) ms;" \
    "limit 100), $m_open_stall ms during the open"
done
