#pragma once
// A real engine on a private temporary cache folder, a recording poster in
// place of the user interface, and helpers that build small timelines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/log.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/preview_worker.hpp"

namespace tarvane::workers::test {

inline std::filesystem::path temp_dir(const std::string& stem) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Keeps every post; refuses them all while `fail` is set.
class RecordingPoster : public UiPoster {
 public:
  std::expected<void, std::string> post(UiPost message) override {
    std::lock_guard lock(mutex_);
    if (fail) return std::unexpected(std::string("event loop is not running"));
    posts_.push_back(std::move(message));
    return {};
  }
  template <class T>
  std::vector<T> all() const {
    std::lock_guard lock(mutex_);
    std::vector<T> out;
    for (const UiPost& p : posts_) {
      if (const T* t = std::get_if<T>(&p)) out.push_back(*t);
    }
    return out;
  }
  template <class T>
  std::size_t count() const {
    return all<T>().size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    posts_.clear();
  }
  bool fail = false;

 private:
  mutable std::mutex mutex_;
  std::vector<UiPost> posts_;
};

class WorkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite_dir_ = temp_dir("tarvane-workers-test");
    engine::EngineConfig config;
    config.cache_dir = suite_dir_ / "cache";
    config.cache_max_bytes = 1 << 20;
    auto made = engine::Engine::new_(config);
    ASSERT_TRUE(made.has_value()) << made.error().message;
    shared_engine_ = std::move(*made);
  }
  static void TearDownTestSuite() {
    shared_engine_.reset();
    std::filesystem::remove_all(suite_dir_);
  }

  void SetUp() override {
    ASSERT_TRUE(shared_engine_);
    engine = shared_engine_.get();
    engine->new_project();
    engine->transform_override.reset();
    engine->set_preview_override(std::nullopt);
    dir_ = temp_dir("tarvane-workers-case");
    poster = std::make_shared<RecordingPoster>();
    ctx.sink.poster = poster;
    ctx.tl_rate = engine->project().timeline.frame_rate;
    // Rendering is counted, not done: these tests are about which ticks the
    // worker asks for.
    ctx.frames = FrameSource(
        [this](engine::Engine&,
               const models::RationalTime& t) -> engine::EngineResult<engine::PreviewFrame> {
          rendered.push_back(t.value);
          rendered_as_playback.push_back(engine->playback_step);
          rendered_override = engine->transform_override;
          return engine::PreviewFrame{2, 2, std::vector<std::uint8_t>(16, 0)};
        },
        [this](engine::Engine&, const models::RationalTime& t) { prefetched.push_back(t.value); });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  models::Rational rate() const { return engine->project().timeline.frame_rate; }
  models::RationalTime t(std::int64_t v) const { return {v, rate()}; }

  models::TrackId add_track(models::TrackKind kind = models::TrackKind::Video) {
    auto out = engine->apply(engine::act::AddTrack{kind, "track", std::nullopt});
    EXPECT_TRUE(out.has_value());
    return models::TrackId{out->change()->id};
  }
  models::MediaId add_media(std::int64_t duration = 3000, bool has_audio = false, std::uint32_t width = 640) {
    auto& p = const_cast<models::Project&>(engine->project());
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = dir_ / ("media" + std::to_string(m.id.value) + ".mp4");
    m.width = width;
    m.height = width == 0 ? 0 : 360;
    m.frame_rate = rate();
    m.duration = t(duration);
    m.has_audio = has_audio;
    return p.insert_media(m);
  }
  // The file `name` the ffmpeg tool makes in the case's folder from
  // `inputs` (once a case), imported.
  models::MediaId import_made(const std::string& name, const std::string& inputs) {
    const auto file = dir_ / name;
    const std::string make = "ffmpeg -nostdin -y -v error " + inputs + " '" + file.string() + "'";
    if (!std::filesystem::exists(file)) {
      EXPECT_EQ(std::system(make.c_str()), 0) << make;
    }
    auto imported = engine->apply(engine::act::Project{engine::act::Import{file.string()}});
    EXPECT_TRUE(imported) << imported.error().message();
    return imported ? imported->get_if<engine::Outcome::Imported>()->media : models::MediaId{};
  }
  models::ClipId add_clip(models::TrackId track, models::MediaId media, std::int64_t start, std::int64_t duration) {
    auto out = engine->apply(engine::act::AddClip{track, media, {t(0), t(duration)}, t(start)});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? models::ClipId{out->change()->id} : models::ClipId{};
  }
  // A caption on `track` from tick `at` for `length` ticks.
  models::ClipId add_caption(models::TrackId track, std::int64_t at, std::int64_t length) {
    auto added = engine->apply(engine::act::AddGenerated{
        track, models::Generator::Text{"words", {}}, models::TimeRange{t(at), t(length)}});
    EXPECT_TRUE(added) << added.error().message();
    return added ? models::ClipId{added->change()->id} : models::ClipId{};
  }
  const models::Clip& clip(models::ClipId id) const { return *engine->project().clip(id); }
  std::pair<std::int64_t, std::int64_t> span(models::ClipId id) const {
    const auto& c = clip(id);
    return {c.timeline.start.value, c.timeline.end_value()};
  }
  std::string clip_text(models::ClipId c) const {
    const auto* g = clip(c).content.generated();
    const auto* text = g != nullptr ? g->get_if<models::Generator::Text>() : nullptr;
    return text != nullptr ? text->content : std::string{};
  }
  static std::string id(std::uint64_t v) { return std::to_string(v); }
  template <class Id>
  static std::string id(Id v) {
    return std::to_string(v.value);
  }

  // Runs commands through the real loop, as if they were queued together.
  void serve(std::vector<PreviewCommand> commands) {
    auto [tx, rx] = support::make_channel<PreviewCommand>();
    for (auto& c : commands) tx.send(std::move(c));
    tx.reset();
    workers::serve(*engine, rx, ctx, state);
  }
  void run(PreviewCommand command) { dispatch_command(ctx, *engine, state, std::move(command)); }

  std::size_t undo_depth() const { return engine->history().undo_size(); }

  static inline std::unique_ptr<engine::Engine> shared_engine_;
  static inline std::filesystem::path suite_dir_;
  engine::Engine* engine = nullptr;
  std::filesystem::path dir_;
  std::shared_ptr<RecordingPoster> poster;
  WorkerContext ctx;
  WorkerState state;
  std::vector<std::int64_t> rendered;
  // engine.playback_step as each was rendered.
  std::vector<bool> rendered_as_playback;
  std::vector<std::int64_t> prefetched;
  std::optional<std::pair<models::ClipId, models::ClipTransform>> rendered_override;
};

}  // namespace tarvane::workers::test
