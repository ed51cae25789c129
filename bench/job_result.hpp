// The engine of a benchmark job and its results: a job that cannot build its
// project says why and stops.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "bench_dir.hpp"
#include "tarvane/engine/engine.hpp"

namespace tarvane::bench {

template <class T>
T must(engine::EngineResult<T> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "%s: %s\n", what, result.error().message().c_str());
    std::exit(1);
  }
  return std::move(*result);
}

// An engine whose disk frame cache (1 MiB) is a folder of this run's own
// (tarvane-<cache_name>-XXXXXX under the temporary folder, removed when the
// program ends); the job ends when none opens.
inline std::unique_ptr<engine::Engine> job_engine(const char* cache_name) {
  static const BenchDir cache(cache_name);
  engine::EngineConfig config;
  config.cache_dir = cache.path();
  config.cache_max_bytes = 1 << 20;
  auto made = engine::Engine::new_(std::move(config));
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    std::exit(1);
  }
  return std::move(*made);
}

}  // namespace tarvane::bench
