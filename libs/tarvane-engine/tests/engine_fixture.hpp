/*
 * Gives each test its own engine and folder, and wraps the engine's actions in short calls that
 * return ids. The tracks and clips go through engine->apply as an edit does, while media is
 * inserted straight into the project. Times are plain tick counts that the helpers pair with the
 * timeline's current frame rate, so a test adds a track and media first, then clips that refer to
 * both.
 */
#pragma once
// A real engine on a private temporary cache folder, with helpers that build
// small timelines without media files.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::engine::test_support {

inline std::filesystem::path temp_dir(const std::string& stem) {
  std::random_device rd;
  // The random suffix keeps test processes that run at the same time out of each other's folders.
  auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_dir("tarvane-engine-test");
    EngineConfig config;
    config.cache_dir = dir_ / "cache";
    config.cache_max_bytes = 1 << 20;
    auto made = Engine::new_(config);
    // A failure here skips the test body but still runs TearDown, which then resets an empty
    // pointer.
    ASSERT_TRUE(made.has_value()) << made.error().message;
    engine = std::move(*made);
  }
  void TearDown() override {
    // The engine goes first, as its cache lies inside the folder removed next.
    engine.reset();
    std::filesystem::remove_all(dir_);
  }

  // Read afresh on each call: times built before a change of the timeline's rate keep the old one.
  models::Rational rate() const { return engine->project().timeline.frame_rate; }
  models::RationalTime t(std::int64_t ticks) const { return {ticks, rate()}; }
  models::TimeRange range(std::int64_t start, std::int64_t duration) const { return {t(start), t(duration)}; }

  models::TrackId add_track(models::TrackKind kind = models::TrackKind::Video, std::optional<std::size_t> index = {}) {
    auto out = engine->apply(act::AddTrack{kind, "track", index});
    EXPECT_TRUE(out.has_value());
    return models::TrackId{out->change()->id};
  }

  // A media item with a file path that need not exist, at the timeline rate.
  models::MediaId add_media(std::int64_t duration = 3000, bool has_audio = false) {
    models::Project& p = project_mut();
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = dir_ / ("media" + std::to_string(m.id.value) + ".mp4");
    m.width = 640;
    m.height = 360;
    m.frame_rate = rate();
    m.duration = t(duration);
    m.has_audio = has_audio;
    return p.insert_media(m);
  }

  models::ClipId add_clip(models::TrackId track, models::MediaId media, std::int64_t start, std::int64_t duration,
                          std::int64_t source_start = 0) {
    // The source range is counted in timeline ticks too: start 24, duration 24, source_start 40
    // plays source ticks 40 to 63 at timeline ticks 24 to 47.
    auto out = engine->apply(act::AddClip{track, media, range(source_start, duration), t(start)});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? models::ClipId{out->change()->id} : models::ClipId{};
  }

  models::ClipId add_text(models::TrackId track, std::int64_t start, std::int64_t duration) {
    models::Generator::Text text{"hello", {}};
    auto out = engine->apply(act::AddGenerated{track, text, range(start, duration)});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? models::ClipId{out->change()->id} : models::ClipId{};
  }

  // Test set-up only: edits that bypass the history.
  models::Project& project_mut() { return const_cast<models::Project&>(engine->project()); }

  // The id must name a clip in the project, since the lookup is dereferenced unchecked.
  const models::Clip& clip(models::ClipId id) const { return *engine->project().clip(id); }

  std::unique_ptr<Engine> engine;
  std::filesystem::path dir_;
};

}  // namespace tarvane::engine::test_support
