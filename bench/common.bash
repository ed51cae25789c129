# Sourced by the benchmark scripts that build their own programs ($root and
# $build set). Not a benchmark itself: bench/run runs only *.sh.

# Configures the Release benchmark tree with every component and builds the
# targets given.
build_bench_targets() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
    -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON -DTARVANE_COMPONENTS=all >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

# Starts a private 1600x1000 Xvfb display :$1, its pid in $xvfb, and waits
# until it answers.
start_private_display() {
  Xvfb ":$1" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Writes timeline_view_job's projects of two-second clips for each clip count
# given, as $2/pN.tarvane, cut from two small generated files in $2.
# $1 is the timeline_view_job program.
write_timeline_projects() {
  local view_job=$1 dir=$2 n
  shift 2
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=320x180:r=30:d=20 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$dir/video.mp4"
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=48000:duration=20 \
    -c:a aac -ac 2 "$dir/audio.m4a"
  for n in "$@"; do
    HOME=$dir "$view_job" project "$n" "$dir/p$n.tarvane" "$dir/video.mp4" "$dir/audio.m4a" >/dev/null
  done
}
