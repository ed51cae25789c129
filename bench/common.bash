# Sourced by every benchmark script ($root and $build set). Not a benchmark
# itself: bench/run runs only *.sh.

# A step that fails stops the script (set -e) saying which, where and how, so
# that no benchmark ends without a word.
set -E
trap '_failed=$?; echo "${0##*/}: cannot run: \"$BASH_COMMAND\" failed with status $_failed at line $LINENO" >&2' ERR

# Configures the Release benchmark tree with every component and builds the
# targets given, with $JOBS build jobs when set (a shared machine) and
# ninja's default of every core otherwise. Two benchmarks started together
# on one tree take turns here: configuring it twice at once breaks both.
build_bench_targets() {
  mkdir -p "$build"
  (
    flock 9
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVANE_SANITIZE=OFF \
      -DTARVANE_BUILD_TESTS=OFF -DTARVANE_BUILD_BENCH=ON -DTARVANE_COMPONENTS=all >/dev/null
    cmake --build "$build" ${JOBS:+-j "$JOBS"} --target "$@" >/dev/null
  ) 9>"$build/.bench-build.lock"
}

# Starts a private 1600x1000 Xvfb display, its number in $num and its pid in
# $xvfb, and waits until it answers. The display is :$1 when given, else the
# first free one the server finds (so that two runs at once never share
# one); a display that does not come up, or is another server's, stops the
# script saying so. Needs $work.
start_private_display() {
  num=${1:-}
  if [ -n "$num" ]; then
    Xvfb ":$num" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
  else
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    num=$(tr -dc 0-9 <"$work/display")
  fi
  if [ -n "$num" ]; then
    for _ in $(seq 50); do DISPLAY=":$num" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  if [ -z "$num" ] || ! kill -0 "$xvfb" 2>/dev/null || ! DISPLAY=":$num" xdpyinfo >/dev/null 2>&1; then
    echo "${0##*/}: cannot run: no private X display${num:+ :$num} (Xvfb did not start, or the number is taken)" >&2
    return 1
  fi
}

# A session bus of the benchmark's own, as a desktop session has, exported
# as DBUS_SESSION_BUS_ADDRESS for the programs started after it; its process
# id is in $session_bus (to end with the script). Without one the toolkit's
# bus connection, made as every Qt window starts, forks the program to look
# for a bus launcher, which no desktop start does, at a cost that grows with
# the program's memory.
start_private_session_bus() {
  local address
  if ! address=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 3>"$work/session-bus-pid"); then
    echo "${0##*/}: cannot run: no private session bus (dbus-daemon did not start)" >&2
    return 1
  fi
  session_bus=$(tr -dc 0-9 <"$work/session-bus-pid")
  export DBUS_SESSION_BUS_ADDRESS=$address
}

# Runs a job (the command given) with its standard error kept aside in
# $work/job-errors, the editor's log among it; a job that fails says so with
# its status and the last lines it wrote there, and its status is returned.
run_job() {
  local status=0
  "$@" 2>"$work/job-errors" || status=$?
  if [ "$status" -ne 0 ]; then
    {
      echo "${0##*/}: a job ended with status $status$([ "$status" -eq 124 ] && echo ' (out of time)'): $*"
      tail -n 5 "$work/job-errors" | sed 's/^/    /'
    } >&2
  fi
  return "$status"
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

# Starts a private PulseAudio server with a null sink (it plays at a real
# device's pace and keeps nothing) whose socket is in folder $1, and points
# this script's programs at it (PULSE_SERVER), its pid in $pulse. The server
# program is $PULSEAUDIO, else `pulseaudio` on the PATH, else the one unpacked
# under $PULSE_ROOT (a Debian package's files: `dpkg -x`). $sound says what
# plays the sound: the null sink, or nothing (the wall clock, in silence).
start_private_sound() {
  local dir=$1 server=${PULSEAUDIO:-} libs= modules=
  pulse=
  sound="none, playback on the wall clock"
  if [ -z "$server" ] && command -v pulseaudio >/dev/null; then server=$(command -v pulseaudio); fi
  if [ -z "$server" ] && [ -n "${PULSE_ROOT:-}" ] && [ -x "$PULSE_ROOT/usr/bin/pulseaudio" ]; then
    server=$PULSE_ROOT/usr/bin/pulseaudio
    modules=$(dirname "$(find "$PULSE_ROOT/usr/lib" -name module-null-sink.so | head -1)")
    libs=$PULSE_ROOT/usr/lib/x86_64-linux-gnu:$PULSE_ROOT/usr/lib/x86_64-linux-gnu/pulseaudio:$PULSE_ROOT/lib/x86_64-linux-gnu:$modules
  fi
  [ -n "$server" ] || return 0
  mkdir -p "$dir/home"
  HOME=$dir/home PULSE_RUNTIME_PATH=$dir LD_LIBRARY_PATH=$libs "$server" -n --daemonize=no \
    --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no ${modules:+--dl-search-path=$modules} \
    -L "module-null-sink sink_name=bench" -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    >/dev/null 2>&1 &
  pulse=$!
  for _ in $(seq 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
  if [ -S "$dir/native" ]; then
    export PULSE_SERVER=unix:$dir/native
    sound="a null sink of a private PulseAudio server"
  fi
}

# Writes the picture-in-picture media of many_clips_job's pip projects into
# $1: video.mp4 (60 s of 1080p30 with sound, a keyframe every 30 pictures, no
# B-pictures) and music.m4a (60 s).
write_pip_media() {
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=60 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -g 30 -bf 0 -c:a aac -ac 2 -shortest "$1/video.mp4"
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=frequency=220:sample_rate=48000:duration=60 \
    -c:a aac -ac 2 "$1/music.m4a"
}
