# Sourced by scripts/test and scripts/screenshots: the sanitizer test build
# and the environment its tests run in.

# Configures and builds the test tree in $build (targets in "$@", all when
# none are given) with $jobs jobs.
build_test_tree() {
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DTARVANE_SANITIZE=ON -DTARVANE_BUILD_TESTS=ON
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "$@"
  else
    cmake --build "$build" -j "$jobs"
  fi
}

# intercept_tls_get_addr=0: GCC 12's runtime can take a thread's dynamic TLS
# block (a thread_local in a library loaded with dlopen, as the editor loads
# its runtime module) for an old glibc's header and read an address from
# before it; the leak check at exit then dies in its tracer ("Tracer caught
# signal 11") and the program ends with 1 whatever it did.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export NO_COLOR=1
