#!/usr/bin/env bash
# Fuzzes the assistant's configuration reader (bench/fuzz/config_reader_fuzz.cpp)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for
# the given number of seconds (1500 when none is given; further arguments go
# to libFuzzer). Run by hand; needs
# Debian's clang-16 and libclang-rt-16-dev, which scripts/setup leaves out.
#
# Clang 16 is the first to build libstdc++ 12's std::expected (it needs
# special members that are trivial under a condition), but it still announces
# the concepts of C++20's first draft, for which libstdc++ leaves
# std::expected out; the script announces the ones it implements.
#
# Findings go to build/fuzz/config_reader/artifacts; the corpus it grows stays
# in build/fuzz/config_reader/corpus for the next run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-1500}
out=${TARVANE_FUZZ_DIR:-$root/build/fuzz/config_reader}
cxx=${TARVANE_FUZZ_CXX:-clang++-16}
command -v "$cxx" >/dev/null || { echo "$cxx is missing: apt-get install clang-16 libclang-rt-16-dev" >&2; exit 1; }

mkdir -p "$out/corpus" "$out/artifacts"
cmake -DTOML_SOURCE_DIR=/usr/include -DTOML_OUTPUT_DIR="$out/tomlplusplus" \
  -P "$root/cmake/mend_tomlplusplus.cmake"
"$cxx" -std=c++2b -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined \
  -DFMT_SHARED -include "$root/cmake/fmt_formatting_from_library.hpp" \
  -I"$root/libs/tarvane-ai/include" -I"$root/libs/tarvane-ai/src" -I"$root/libs/tarvane-support/include" \
  -isystem "$out/tomlplusplus" \
  "$root/bench/fuzz/config_reader_fuzz.cpp" \
  "$root/libs/tarvane-ai/src/config/ai_config.cpp" \
  "$root/libs/tarvane-ai/src/config/toml_shape_check.cpp" \
  "$root/libs/tarvane-support/src/utf8.cpp" \
  "$root/libs/tarvane-support/src/app_folder.cpp" \
  -lfmt -licuuc -o "$out/config_reader_fuzz"

# Seeds: the sample configuration and the shapes the reader has to refuse.
seeds=$out/seeds
mkdir -p "$seeds"
printf '[ai]\nbase_url = "http://localhost:11434/v1"\nmodel = "llama3.1"\n# api_key = "..."\napi_key_env = "OPENAI_API_KEY"\n' >"$seeds/sample.toml"
printf 'ai = { base_url = "https://api.example.com/v1", model = "gpt", api_key = "sk-1" }\n[ui]\ntheme = "dark"\nn = [1, 2.5, 0x1F, 1979-05-27T07:32:00Z, true, """a\\\n b""", '"'"'c'"'"']\n' >"$seeds/inline.toml"
printf '[ai]\nbase_url = "http://localhost:11434/v1"\nmodel = "llama3.1"\nstop = []\nstop.0 = "x"\n[[t.a]]\nx.y = 1\n' >"$seeds/tables.toml"

"$out/config_reader_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "${@:2}" "$out/corpus" "$seeds"
