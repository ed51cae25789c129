#!/usr/bin/env bash
# Whole-timeline export against the ffmpeg tool doing comparable work, in the
# same run, for a 10-second 30 fps H.264 video at 1080p and at 4K (SIZES=
# list, 1920x1080 3840x2160 unless told) cut in two and joined by a
# 0.8-second crossfade, a title over the whole length and a music track, into
# H.264 (libx264, CRF 18, preset medium, a keyframe starting a closed group
# every two seconds, as the exporter asks for them) and AAC stereo at 48 kHz.
#   tarvane: export_job on the project it saved before the runs (reading it,
#            layer resolution, compositing, YUV conversion, encode, audio
#            mix), as the editor's command-line export runs it;
#   ffmpeg:  the same decode, an xfade + overlay filter graph (title pre-drawn
#            to a PNG, as the editor rasterises it once), libx264 and AAC;
#   x264:    the floor: the ffmpeg tool's libx264 alone, at the same settings,
#            encoding the export's own pictures (written raw to a file once
#            before the runs by export_job's pictures mode, the export's own
#            frame pipeline, and read from it), without sound;
#   x264 on the tool's pictures: the same encoder on the pictures of a filter
#            graph of the tool's (the source's own outside the title and the
#            fade, the PNG title overlaid, the fade by xfade), for comparison:
#            the generated items, drawn each its own way, are where the two
#            sets of pictures differ.
# The figures are the ratios of the medians of wall time, CPU time (user +
# system) and peak memory against the ffmpeg tool, and the CPU time against
# each floor; the four jobs run in turn. The export is compared with the
# source's own pictures outside the title (the rows above it) and the
# crossfade: their PSNR is printed beside, with the size of each video
# stream. Needs room for two raw copies of the pictures in $TMPDIR (0.9 GB
# each at 1080p, 3.7 GB at 4K). Builds in Release without sanitizers.
# BENCH=path runs another build's export_job instead (for the export and its
# pictures); CORES=list pins every job to those cores (taskset -c), RUNS=
# sets the runs of each job (5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVANE_BENCH_BUILD_DIR:-$root/build/bench}
. "$root/bench/common.bash"
if [ -z "${BENCH:-}" ]; then
  build_bench_targets export_job
fi
bench=${BENCH:-$build/bench/export_job}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}
# What the runs are made from is made on their cores too: an encode on every
# core would load the benchmarks pinned beside this one.
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

# The average PSNR of a file's pictures against the tool's raw ones (the
# source's own there), in the top rows, outside the crossfade (the editor's
# holds the last and first pictures of its sides, the tool's xfade takes
# them from the same source times): file (encoded, or raw with "raw"), size, rows.
psnr_above() {
  local keep="select='not(between(n\\,138\\,161))',setpts=N/30/TB" input=(-i "$1")
  [ "${4:-}" = raw ] && input=(-f rawvideo -pix_fmt yuv420p -s "$2" -r 30 -i "$1")
  "${pin[@]}" ffmpeg -hide_banner -nostdin "${input[@]}" -f rawvideo -pix_fmt yuv420p -s "$2" -r 30 -i "$work/tool-pictures.yuv" \
    -lavfi "[0:v]$keep,crop=${2%x*}:$3:0:0[a];[1:v]$keep,crop=${2%x*}:$3:0:0[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR .* average:\([0-9.inf]*\).*/\1/p' | tail -n 1
}

# One size: its media, the editor's project, the reference and the floor's
# pictures, then the runs and the figures.
export_size() {
  local size=$1 w h video="$work/video.mp4" music="$work/music.wav" title="$work/title.png" project="$work/bench.tarvane"
  w=${size%x*}
  h=${size#*x}
  "${pin[@]}" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=$size:r=30:d=10" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 "$video"
  "${pin[@]}" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=44100:duration=10 \
    -ac 2 "$music"
  "${pin[@]}" ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=black@0.0:s=1200x120,format=rgba \
    -vf "drawtext=text='Tarvane export benchmark':fontsize=72:fontcolor=white:x=(w-tw)/2:y=(h-th)/2" \
    -frames:v 1 "$title"
  run_job "${pin[@]}" "$bench" project "$video" "$music" "$project"
  # The floor's pictures: the export's own, as its encoder is given them.
  run_job "${pin[@]}" "$bench" pictures "$project" "$work/pictures.yuv"

  local graph="[0:v]trim=0:5.4,setpts=PTS-STARTPTS[a];[1:v]trim=4.6:10,setpts=PTS-STARTPTS[b];"
  graph+="[a][b]xfade=transition=fade:duration=0.8:offset=4.6[x];[x][3:v]overlay=(W-w)/2:(H-h)/2[v]"
  # The exporter's H.264 settings: its keyframes are on a grid of two seconds
  # (60 pictures at 30 fps), each an IDR picture, the look-ahead on the thread
  # that hands over the pictures; the encoder chooses the rest.
  local h264="-c:v libx264 -crf 18 -preset medium -pix_fmt yuv420p -force_key_frames 'expr:eq(mod(n,60),0)' -forced-idr 1 -x264-params sync-lookahead=0"
  local reference="ffmpeg -hide_banner -loglevel error -nostdin -y -i $video -i $video -i $music -loop 1 -i $title \
    -filter_complex '$graph' -map '[v]' -map 2:a -t 10 $h264 -c:a aac -b:a 192k -ac 2 -ar 48000 $work/reference.mp4"
  # The tool's pictures, raw: the tool's xfade has no 4:2:0 form, so it
  # turns the chroma of every picture it passes (the fade's and all the
  # others') into 4:4:4 and back, and its sides' own samples would not be the
  # pictures the editor exports (their chroma 43-45 dB from the file's); only
  # the fade goes through it here, between the two sides as they are.
  local pictures="[0:v]split[s0][s1];[1:v]split[t0][t1];[s0]trim=0:4.6,setpts=PTS-STARTPTS[a0];"
  pictures+="[s1]trim=4.6:5.4,setpts=PTS-STARTPTS[a1];[t0]trim=4.6:5.4,setpts=PTS-STARTPTS[b1];"
  pictures+="[t1]trim=5.4:10,setpts=PTS-STARTPTS[b2];[a1][b1]xfade=transition=fade:duration=0.8:offset=0,format=yuv420p[x];"
  pictures+="[a0][x][b2]concat=n=3:v=1:a=0[c];[c][3:v]overlay=(W-w)/2:(H-h)/2[v]"
  eval "${pin[*]} ffmpeg -hide_banner -loglevel error -nostdin -y -i $video -i $video -i $music -loop 1 -i $title \
    -filter_complex '$pictures' -map '[v]' -t 10 -pix_fmt yuv420p -f rawvideo $work/tool-pictures.yuv"
  local raw="ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt yuv420p -s $size -r 30"
  local floor="$raw -i $work/pictures.yuv $h264 -an $work/floor.mp4"
  local floor_tool="$raw -i $work/tool-pictures.yuv $h264 -an $work/floor-tool.mp4"

  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores${CORES:+, the jobs on cores $CORES}"
  # The jobs take turns, one run each, so that a change in the machine's load
  # (it is shared) does not favour one side.
  : >"$work/times"
  local side cmd
  for _ in $(seq "$runs"); do
    for side in tarvane ffmpeg x264 x264-tool; do
      case $side in
        tarvane) cmd="$bench $project $work/tarvane.mp4" ;;
        ffmpeg) cmd="$reference" ;;
        x264) cmd="$floor" ;;
        x264-tool) cmd="$floor_tool" ;;
      esac
      # Wall, user and system seconds and peak resident kilobytes of the whole process.
      if ! /usr/bin/time -f "$side %e %U %S %M" -a -o "$work/times" ${CORES:+taskset -c "$CORES"} bash -c "$cmd" \
        >/dev/null 2>"$work/job-errors"; then
        echo "${0##*/}: cannot run: the $side export of $size failed:" >&2
        tail -n 5 "$work/job-errors" | sed 's/^/    /' >&2
        return 1
      fi
    done
  done
  echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
  median() {  # side, column (2 wall, 3 cpu, 4 peak KiB)
    awk -v side="$1" -v col="$2" '$1 == side { v = (col == 3) ? $3 + $4 : (col == 4 ? $5 : $2); print v }' \
      "$work/times" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
  }
  local col o r what
  for col in 2 3 4; do
    o=$(median tarvane $col)
    r=$(median ffmpeg $col)
    case $col in
      2) what="wall time (s)" ;;
      3) what="CPU time (s)" ;;
      4) what="peak memory (MiB)"; o=$(awk -v k="$o" 'BEGIN { print k / 1024 }'); r=$(awk -v k="$r" 'BEGIN { print k / 1024 }') ;;
    esac
    awk -v o="$o" -v r="$r" -v w="$what" -v n="$runs" \
      -v size="$size" 'BEGIN { printf "export of 10 s %s at 30 fps, %s, median of %d: tarvane %.2f, ffmpeg %.2f, ratio %.2f\n", size, w, n, o, r, o / r }'
  done
  awk -v o="$(median tarvane 3)" -v r="$(median ffmpeg 3)" -v f="$(median x264 3)" -v n="$runs" -v size="$size" \
    'BEGIN { printf "export of 10 s %s at 30 fps, CPU time (s) against x264 alone encoding the export'"'"'s own pictures, median of %d: tarvane %.2f (%.2f), ffmpeg %.2f (%.2f), x264 %.2f\n", size, n, o, o / f, r, r / f, f }'
  awk -v o="$(median tarvane 3)" -v f="$(median x264-tool 3)" -v n="$runs" -v size="$size" \
    'BEGIN { printf "export of 10 s %s at 30 fps, CPU time (s) against x264 alone encoding the tool'"'"'s pictures (its own title and fade), median of %d: tarvane %.2f (%.2f), x264 %.2f\n", size, n, o, o / f, f }'
  # Each run's own, in the order run: a sitting's spread, and whether a
  # median stands for its runs.
  for side in tarvane ffmpeg x264 x264-tool; do
    echo "export of 10 s $size at 30 fps, CPU time (s) of each run, $side:$(awk -v side="$side" '$1 == side { printf " %.2f", $3 + $4 }' "$work/times")"
  done
  local bytes_tarvane bytes_floor bytes_tool
  video_bytes() {
    ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "$1" | awk '{ s += $1 } END { print s }'
  }
  bytes_tarvane=$(video_bytes "$work/tarvane.mp4")
  bytes_floor=$(video_bytes "$work/floor.mp4")
  bytes_tool=$(video_bytes "$work/floor-tool.mp4")
  echo "export of 10 s $size at 30 fps, video stream bytes: tarvane $bytes_tarvane, x264 alone on the export's pictures $bytes_floor, on the tool's $bytes_tool"
  # The same pictures: the export, x264 alone's encoding of the tool's
  # pictures and the export's raw pictures, each against the source's own
  # pictures in the rows above the title (the title is drawn by each its own
  # way) and outside the crossfade: the encoder's own loss is in the first
  # two. The editor sizes its title to the canvas's height (a band of 120
  # rows and 8 more above it at 1080, twice as many at 2160), the tool's
  # picture is 120 rows at any size: the rows above the taller are compared.
  local scale=$((h > 1080 ? h : 1080))
  local above=$(((h - 120 * scale / 1080) / 2 / 2 * 2 - 8 * scale / 1080)) psnr_tarvane psnr_floor psnr_raw
  psnr_tarvane=$(psnr_above "$work/tarvane.mp4" "$size" "$above")
  psnr_floor=$(psnr_above "$work/floor-tool.mp4" "$size" "$above")
  psnr_raw=$(psnr_above "$work/pictures.yuv" "$size" "$above" raw)
  if [ -z "$psnr_tarvane" ] || [ -z "$psnr_floor" ] || [ -z "$psnr_raw" ]; then
    echo "${0##*/}: cannot run: no PSNR of the $size exports against the source's pictures" >&2
    return 1
  fi
  echo "export of 10 s $size at 30 fps, PSNR against the source's own pictures, outside the title and the crossfade: tarvane $psnr_tarvane dB, x264 alone on the tool's pictures $psnr_floor dB; the export's raw pictures $psnr_raw dB"
}

for size in ${SIZES:-1920x1080 3840x2160}; do
  export_size "$size"
done
