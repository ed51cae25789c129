#!/usr/bin/env bash
# The editor process's memory through a long session, measured from /proc
# while editor_memory_job drives the real window on a 1080p
# picture-in-picture project: CLIPS clips
# (default 1,000) of 15 pictures cut from a 60 s 1080p30 file with sound and a
# music file, a quarter on each track (V1 the video full frame, V2 the same
# file at 35 %, A1 its sound, A2 the music). Each figure's anchor is the same
# process's memory before the step, in the same run:
#   - after CLICKS (default 1,000) random presses on the ruler, against the
#     memory after the open (goal: at most 1 GB), three ways: the window as
#     the editor draws it (its default renderer) on a private Xvfb display,
#     on every core of the machine and pinned to four (CORES=, default 0-3),
#     and offscreen with Qt Quick's software renderer on every core, which
#     the later steps use too; the offscreen figure is printed against the
#     window's on every core (goal: within 1.3x);
#   - during the whole export of that project, the highest memory against the
#     memory before it (goal: at most 200 MiB more), and after it (within
#     100 MiB of before);
#   - ten exports in a row of a 40-clip project (5 s): the tenth against the
#     first (within 100 MiB);
#   - five exports in a row of one 10 s 1080p clip: the fifth against the
#     first (within 100 MiB).
# The projects are written by many_clips_job (pip, single). Builds in Release
# without sanitizers; JOB=path runs another build's editor_memory_job.
# CLIPS=, CLICKS= change the sizes; SKIP_LONG=1 leaves out the whole export
# of the big project (about ten minutes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${JOB:-}" ]; then
  build_bench_targets editor_memory_job many_clips_job
fi
job=${JOB:-$build/bench/editor_memory_job}
projects=$build/bench/many_clips_job
clips=${CLIPS:-1000}
clicks=${CLICKS:-1000}
cores=${CORES:-0-3}
num=${DISPLAY_NUMBER:-}

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_display "$num"
write_pip_media "$work"
run_job "$projects" pip "$clips" "$work/pip.tarvane" "$work/pip" "$work/video.mp4" "$work/music.m4a"
run_job "$projects" pip 40 "$work/forty.tarvane" "$work/forty" "$work/video.mp4" "$work/music.m4a"
run_job "$projects" single "$work/single.tarvane" "$work/video.mp4" 10

editor() {  # the job's own lines, without the editor's log
  HOME=$work QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic NO_COLOR=1 \
    run_job "$job" "$@" | grep -E '^(export [0-9]+ of|[0-9]+ ruler presses)'
}
window() {  # as `editor`, in the window on the private display; TASKSET= pins it
  HOME=$work DISPLAY=":$num" QT_QPA_PLATFORM=xcb NO_COLOR=1 ${TASKSET:+taskset -c $TASKSET} \
    run_job "$job" "$@" | grep -E '^[0-9]+ ruler presses'
}
after_presses() { sed -n 's/.* \([0-9]*\) MiB after the presses.*/\1/p'; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
in_window=$(window clicks "$work/pip.tarvane" "$clicks")
echo "window, $(nproc) cores: $in_window"
echo "window, cores $cores: $(TASKSET=$cores window clicks "$work/pip.tarvane" "$clicks")"
offscreen=$(editor clicks "$work/pip.tarvane" "$clicks")
echo "offscreen, $(nproc) cores: $offscreen"
awk -v w="$(after_presses <<<"$in_window")" -v o="$(after_presses <<<"$offscreen")" \
  'BEGIN { if (w > 0 && o > 0) printf "offscreen against the window after the presses: %d against %d MiB (%.2fx)\n", o, w, w / o }'
if [ -z "${SKIP_LONG:-}" ]; then
  editor exports "$work/pip.tarvane" "$work/out.mp4" 1
fi
editor exports "$work/forty.tarvane" "$work/out.mp4" 10 | awk '{ print } /^export 1 of/ { first = $(NF - 2) } /^export 10 of/ { last = $(NF - 2) }
  END { if (first) printf "ten 5 s exports of 40 clips: %.0f MiB after the tenth against %.0f MiB after the first (%+.0f MiB)\n", last, first, last - first }'
editor exports "$work/single.tarvane" "$work/out.mp4" 5 | awk '{ print } /^export 1 of/ { first = $(NF - 2) } /^export 5 of/ { last = $(NF - 2) }
  END { if (first) printf "five 10 s exports of one clip: %.0f MiB after the fifth against %.0f MiB after the first (%+.0f MiB)\n", last, first, last - first }'
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
