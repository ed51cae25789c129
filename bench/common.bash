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
