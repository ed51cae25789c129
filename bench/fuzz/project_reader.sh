#!/usr/bin/env bash
# Fuzzes the project file's reader (bench/fuzz/project_reader_fuzz.cpp) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for the
# given number of seconds (1500 when none is given; further arguments go to
# libFuzzer). Run by hand; needs Debian's clang-16 and libclang-rt-16-dev,
# which scripts/setup leaves out (see config_reader.sh for the concepts flag).
#
# Findings go to build/fuzz/project_reader/artifacts; the corpus it grows
# stays in build/fuzz/project_reader/corpus for the next run. The seeds are
# the project files the models' tests write (every record and optional
# member, a legacy envelope, a bare schema number) and small texts of each
# JSON form.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-1500}
out=${TARVANE_FUZZ_DIR:-$root/build/fuzz/project_reader}
cxx=${TARVANE_FUZZ_CXX:-clang++-16}
command -v "$cxx" >/dev/null || { echo "$cxx is missing: apt-get install clang-16 libclang-rt-16-dev" >&2; exit 1; }

mkdir -p "$out/corpus" "$out/artifacts"
models=$root/libs/tarvane-models
support=$root/libs/tarvane-support
"$cxx" -std=c++2b -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined \
  -I"$models/include" -I"$models/src" -I"$support/include" \
  -DSPDLOG_COMPILED_LIB -DSPDLOG_FMT_EXTERNAL \
  "$root/bench/fuzz/project_reader_fuzz.cpp" "$models"/src/*.cpp "$support"/src/*.cpp \
  "$root/cmake/spdlog_library.cpp" \
  -lfmt -licuuc -pthread -o "$out/project_reader_fuzz"

seeds=$out/seeds
mkdir -p "$seeds"
rich='{"schema": {"version": 2, "kind": "tarvane.project"}, "id": 3, "name": "n \u00e9\ud83c\udfac", "metadata": {"author": null, "description": "d"},
 "media": [[1, {"id": 1, "path": "/m/a.mp4", "width": 1920, "height": 1080, "frame_rate": {"num": 30000, "den": 1001},
   "duration": {"value": 100, "rate": {"num": 24, "den": 1}}, "has_audio": true, "is_image": false}]],
 "timeline": {"frame_rate": [24, 1], "order": [4, 5], "clip_index": [[9, 4], [10, 5]], "main_track": 4,
  "markers": [{"id": 1, "tick": {"value": 1, "rate": {"num": 24, "den": 1}}, "name": "m", "color": "teal"}],
  "canvas": {"aspect": "9:16", "background": [1, 2, 3], "size": [1080, 1920]},
  "tracks": [[4, {"id": 4, "kind": "Video", "name": "V", "enabled": true, "muted": false, "locked": false, "clips": [[9,
    {"id": 9, "content": {"Media": {"media": 1, "source": {"start": {"value": 0, "rate": {"num": 24, "den": 1}}, "duration": {"value": 5, "rate": {"num": 24, "den": 1}}}}},
     "timeline": {"start": {"value": 0, "rate": {"num": 24, "den": 1}}, "duration": {"value": 5, "rate": {"num": 24, "den": 1}}},
     "link": 1, "speed": {"num": 2, "den": 1}, "reversed": true, "volume": {"kf": [[1, 0.5, {"bezier": [[0.1, 0, 0.9, 1]]}], {"t": 3, "v": 1e0, "e": "ease_in"}]},
     "transform": {"position": [0.25, -0.5], "anchor_point": {"kf": [{"t": 0, "v": [0, 0]}]}, "scale": 2, "rotation": -0.0, "opacity": 0.5},
     "fade_in": 3, "crop": {"x": 0, "y": 0, "w": 1, "h": 1}, "effects": [{"effect_id": "glow", "params": [["threshold", 0.5]]}], "beats": [1, 2]}]],
    "transitions": [{"left": 9, "right": 9, "transition_id": "fade", "duration": 2}]}],
   [5, {"id": 5, "kind": "Text", "name": "T", "enabled": true, "muted": false, "clips": [[10, {"id": 10,
     "content": {"Generated": {"Text": {"content": "hi", "style": {"size": 40, "stroke": {"rgba": [1, 2, 3, 4], "width": 2}}}}},
     "timeline": {"start": {"value": 5, "rate": {"num": 24, "den": 1}}, "duration": {"value": 5, "rate": {"num": 24, "den": 1}}}}]]}]]}}'
printf '%s' "$rich" >"$seeds/rich.tarvane"
printf '{"project": %s, "version": 1}' "$rich" >"$seeds/envelope.tarvane"
printf '{"schema": 2, "id": 1, "name": "", "metadata": {}, "media": [], "timeline": {"frame_rate": {"num": 24, "den": 1}, "tracks": [], "order": [], "clip_index": []}}' >"$seeds/empty.tarvane"
printf '[1, -2, 3.5, 18446744073709551616, -0, 1E400, "a\\u0000b", {"a": 1, "a": 2}, true, null]' >"$seeds/values.json"
printf '[1e-400, 2]\0\0}x' >"$seeds/zero-tail.json"

"$out/project_reader_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "${@:2}" "$out/corpus" "$seeds"
