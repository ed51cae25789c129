// Preview frames and prefetch of real timelines: a decoded H.264 clip, a
// text item and a crossfade, composited on the real Vulkan device.

#include "preview.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "composite.hpp"
#include "decoder_pool.hpp"
#include "engine_fixture.hpp"
#include "media_fixture.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {
namespace {

using namespace test_support;
using models::TrackKind;

struct Pixel {
  int r, g, b, a;
};

Pixel pixel(const PreviewFrame& f, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (static_cast<std::size_t>(y) * f.width + x) * 4;
  return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2], f.rgba[i + 3]};
}

// One second at 60 fps whose picture N has luma 16 + 3N, with a keyframe
// every `keyframe_every` pictures and B-pictures between.
bool make_luma_ramp60(const std::filesystem::path& path, int keyframe_every) {
  const std::string gop = std::to_string(keyframe_every);
  return run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=black:s=64x48:r=60:d=1,format=yuv420p,"
             "geq=lum=16+3*N:cb=128:cr=128 -c:v libx264 -pix_fmt yuv420p -g " +
             gop + " -bf 3 -x264-params scenecut=0:keyint_min=" + gop + " -crf 10 " + quoted(path));
}

class PreviewTest : public EngineTest {
 protected:
  models::MediaId import(const std::filesystem::path& path) {
    auto out = engine->apply(act::Project{act::Import{path.string()}});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? out->get_if<Outcome::Imported>()->media : models::MediaId{};
  }
  PreviewFrame render(std::int64_t tick) {
    auto frame = engine->render_preview_frame(t(tick));
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message());
    return frame ? std::move(*frame) : PreviewFrame{};
  }
  // The export's picture of tick 0: its layers at the canvas's size, from
  // the files' own pictures.
  compositor::RgbaFrame exported_picture(std::uint32_t width, std::uint32_t height) {
    auto gpu = compositor::gpu::init();
    EXPECT_TRUE(gpu.has_value()) << (gpu ? "" : gpu.error().message());
    if (!gpu) return {};
    auto compositor = compositor::Compositor::create(*gpu);
    EXPECT_TRUE(compositor.has_value());
    if (!compositor) return {};
    DecoderPool pool;
    GeneratorRasterizer raster;
    const compositor::CanvasSpec canvas{width, height, {}};
    LayerContext ctx{engine->project(), nullptr, pool, raster, canvas};
    auto layers = resolve_layers(ctx, t(0));
    EXPECT_TRUE(layers.has_value()) << (layers ? "" : layers.error().message());
    if (!layers) return {};
    auto frame = compositor->composite_rgba(*gpu, canvas, *layers);
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message());
    return frame ? std::move(*frame) : compositor::RgbaFrame{};
  }
};

TEST_F(PreviewTest, VideoTextAndCrossfadeComposite) {
  const auto red = import(make_clip(dir_, "red.mp4", "red", 2));
  const auto blue = import(make_clip(dir_, "blue.mp4", "blue", 2));
  const auto video = add_track(TrackKind::Video);
  const auto text_track = add_track(TrackKind::Text);
  const auto a = add_clip(video, red, 0, 24);
  add_clip(video, blue, 24, 24);
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}).has_value());
  ASSERT_TRUE(engine->apply(act::SetTransition{a, 10}).has_value());
  models::Generator::Text text{"HELLO", {}};
  text.style.size = 400.0F;  // about 33 pixels on this 90-pixel canvas
  ASSERT_TRUE(engine->apply(act::AddGenerated{text_track, text, range(0, 48)}).has_value());

  // The canvas is the video's size; the preview keeps it below 720 rows.
  const PreviewFrame plain = render(5);
  ASSERT_EQ(plain.width, 160U);
  ASSERT_EQ(plain.height, 90U);
  ASSERT_EQ(plain.rgba.size(), 160U * 90 * 4);
  const Pixel corner = pixel(plain, 4, 4);
  EXPECT_GT(corner.r, 200);
  EXPECT_LT(corner.b, 60);
  EXPECT_EQ(corner.a, 255);
  // The text lies over the centre: some bright pixels there, none at the corner.
  int white = 0;
  for (std::uint32_t y = 30; y < 60; ++y) {
    for (std::uint32_t x = 40; x < 120; ++x) {
      const Pixel p = pixel(plain, x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  }
  EXPECT_GT(white, 20);

  // Half-way through the crossfade (window 19..28 around the cut at 24) both
  // clips show equally; after it only the blue one.
  const Pixel mid = pixel(render(24), 4, 4);
  EXPECT_NEAR(mid.r, 128, 40);
  EXPECT_NEAR(mid.b, 128, 40);
  const Pixel after = pixel(render(40), 4, 4);
  EXPECT_LT(after.r, 60);
  EXPECT_GT(after.b, 200);
}

TEST_F(PreviewTest, StreamThatStartsAboveZeroPlaysFromItsFirstFrame) {
  // MPEG-TS begins at 1.4 s: tick 0 must still be the first (green) picture,
  // and a second in the blue one.
  const auto path = dir_ / "start.ts";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=green:s=160x90:r=24:d=1 -f lavfi -i "
          "color=c=blue:s=160x90:r=24:d=1 -filter_complex '[0][1]concat=n=2:v=1:a=0' -c:v libx264 "
          "-preset "
          "ultrafast -pix_fmt yuv420p -f mpegts " +
          quoted(path)));
  const auto media = import(path);
  const auto video = add_track(TrackKind::Video);
  add_clip(video, media, 0, 40);
  const Pixel first = pixel(render(0), 80, 45);
  EXPECT_GT(first.g, 90);
  EXPECT_LT(first.b, 60);
  const Pixel later = pixel(render(30), 80, 45);
  EXPECT_GT(later.b, 200);
}

TEST_F(PreviewTest, FramesHandedBackAreDrawnIntoAgainAndShowTheSamePictures) {
  const auto path = dir_ / "moving.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc=s=160x90:r=24:d=2 -c:v libx264 -preset "
          "ultrafast -pix_fmt yuv420p " +
          quoted(path)));
  add_clip(add_track(TrackKind::Video), import(path), 0, 48);
  const std::array<std::int64_t, 4> ticks{5, 30, 12, 47};
  std::vector<PreviewFrame> kept;
  for (auto tick : ticks) kept.push_back(render(tick));
  // Each frame handed back once shown: the next is drawn into its memory.
  const std::uint8_t* memory = nullptr;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    PreviewFrame frame = render(ticks[i]);
    EXPECT_EQ(frame.rgba, kept[i].rgba) << ticks[i];
    if (memory != nullptr) {
      EXPECT_EQ(frame.rgba.data(), memory) << ticks[i];
    }
    memory = frame.rgba.data();
    ASSERT_NE(frame.buffers, nullptr);
    frame.buffers->give_back(std::move(frame.rgba));
  }
}

// Playback too slow for its source: each render comes several ticks after
// the one before. Once behind, a playhead that has passed a keyframe the
// decoder has not reached shows that keyframe rather than decoding on to the
// tick's own picture, and the player steps back into time from it.
TEST_F(PreviewTest, APlayerBehindItsPlayheadShowsTheKeyframeItPassedAndCatchesUpFromIt) {
  // A keyframe every 12 pictures.
  const auto path = dir_ / "steps60.mp4";
  ASSERT_TRUE(make_luma_ramp60(path, 12));
  // A 24 fps video placed first sets the timeline's rate; it lies after the
  // 60 fps clip.
  add_clip(add_track(TrackKind::Video), import(make_clip(dir_, "red.mp4", "red", 1)), 100, 24);
  const auto media = import(path);
  const models::Rational r = rate();
  ASSERT_EQ(r, (models::Rational{24, 1}));
  const std::int64_t ticks = 24;
  // The clip's source range counts the file's own pictures.
  const models::Rational sixty{60, 1};
  ASSERT_TRUE(engine
                  ->apply(act::AddClip{add_track(TrackKind::Video), media, {{0, sixty}, {60, sixty}}, t(0)})
                  .has_value());
  const auto due = [&](std::int64_t tick) { return static_cast<int>(tick * 60 * r.den / r.num); };
  const auto shown = [&](std::int64_t tick) {
    const PreviewFrame frame = render(tick);
    // Limited-range grey comes out as R = (Y - 16) * 255 / 219.
    const Pixel p = pixel(frame, frame.width / 2, frame.height / 2);
    return static_cast<int>(std::lround(p.r * 219.0 / 255.0 / 3.0));
  };
  ASSERT_GE(due(1), 2) << "the source must give more pictures than the timeline ticks";
  engine->playback_step = true;
  // A tick whose picture lies well past the keyframe at picture 24, before
  // the next one at 36.
  std::int64_t past = 0;
  while (due(past) < 30) ++past;
  ASSERT_LT(due(past), 36);
  ASSERT_LT(past + 8, ticks);
  EXPECT_EQ(shown(0), 0);
  EXPECT_EQ(shown(1), due(1));
  // Ticks passed over: behind, a picture at most a tick's pictures late.
  const int behind = shown(4);
  EXPECT_GT(behind, due(1));
  EXPECT_LE(behind, due(4) + 3);
  // The playhead has passed the keyframe at picture 24: that is what shows.
  EXPECT_EQ(shown(past), 24);
  // One tick a render from there: a later picture each time, never past its
  // own tick's by more than the pictures between references, until the
  // player is in time again, and then in time on every tick.
  int last = 24;
  std::optional<std::int64_t> in_time;
  for (std::int64_t tick = past + 1; tick <= past + 8; ++tick) {
    const int now = shown(tick);
    EXPECT_GT(now, last) << "tick " << tick;
    EXPECT_LE(now, due(tick) + 3) << "tick " << tick;
    if (in_time) {
      EXPECT_EQ(now, due(tick)) << "tick " << tick;
    }
    if (!in_time && now == due(tick)) in_time = tick;
    last = now;
  }
  ASSERT_TRUE(in_time.has_value());
  EXPECT_LE(*in_time, past + 5);
}

// A player that falls behind passes over ticks between renders, up to a
// step of playback: a 60 fps source on a 24 fps timeline passes over 5
// pictures a skipped tick. Landing just past a keyframe the decoder has not reached,
// it decodes on to the tick instead of seeking (which threw away the
// pictures in flight, the keyframe's among them), and shows a picture of
// its way there, never past the tick's own.
TEST_F(PreviewTest, APlayerThatPassesOverTicksOntoAKeyframeDecodesOnToIt) {
  // A keyframe every 20 pictures (ticks 8, 16).
  const auto path = dir_ / "skip60.mp4";
  ASSERT_TRUE(make_luma_ramp60(path, 20));
  add_clip(add_track(TrackKind::Video), import(make_clip(dir_, "red.mp4", "red", 1)), 100, 24);
  const auto media = import(path);
  ASSERT_EQ(rate(), (models::Rational{24, 1}));
  const models::Rational sixty{60, 1};
  ASSERT_TRUE(
      engine
          ->apply(act::AddClip{add_track(TrackKind::Video), media, {{0, sixty}, {60, sixty}}, t(0)})
          .has_value());
  const auto due = [](std::int64_t tick) { return static_cast<int>(tick * 5 / 2); };
  const auto shown = [&](std::int64_t tick) {
    const PreviewFrame frame = render(tick);
    const Pixel p = pixel(frame, frame.width / 2, frame.height / 2);
    return static_cast<int>(std::lround(p.r * 219.0 / 255.0 / 3.0));
  };
  struct Case {
    const char* what;
    std::int64_t start;                // sought to first
    std::vector<std::int64_t> played;  // then played
    std::int64_t landing;              // just past the next keyframe
    int at_least;                      // the picture shown there
  };
  const Case cases[] = {
      // In time, then tick 7 passed over: tick 8's picture is the keyframe.
      {"one tick passed over", 0, {1, 2, 3, 4, 5, 6}, 8, 20},
      // Behind from tick 13 on (tick 12 passed over), then three more: the
      // last picture lies 8 before the keyframe at 40, the tick's 2 past it.
      {"behind, three ticks passed over", 10, {11, 13}, 17, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine->playback_step = false;
    ASSERT_EQ(shown(c.start), due(c.start));
    engine->playback_step = true;
    int last = due(c.start);
    for (const std::int64_t tick : c.played) {
      const int now = shown(tick);
      ASSERT_GT(now, last) << "tick " << tick;
      ASSERT_LE(now, due(tick)) << "tick " << tick;
      last = now;
    }
    support::LogCapture logs;
    const int landed = shown(c.landing);
    EXPECT_GE(landed, c.at_least);
    EXPECT_LE(landed, due(c.landing));
    EXPECT_FALSE(logs.contains("seeked to keyframe"));
  }
}

// Playback over pictures the frame cache already holds (another clip of the
// file showed them, or an earlier run) while the clip's own decoder stands
// further back: the cache's copies leave the decoder where it was, and a
// picture chosen from the decoder's place for a player behind it showed the
// same cached picture tick after tick, for seconds.
TEST_F(PreviewTest, PlaybackOverCachedPicturesMovesOnFromThePictureLastShown) {
  // A keyframe at the start only: no keyframe on the way lets the player jump on.
  const auto path = dir_ / "cached60.mp4";
  ASSERT_TRUE(make_luma_ramp60(path, 60));
  add_clip(add_track(TrackKind::Video), import(make_clip(dir_, "red.mp4", "red", 1)), 100, 24);
  const auto media = import(path);
  ASSERT_EQ(rate(), (models::Rational{24, 1}));
  const models::Rational sixty{60, 1};
  const models::TrackId track = add_track(TrackKind::Video);
  // Two clips of the whole file: the one played, and one later, slowed to
  // 0.4x (a picture a tick), whose pictures fill the cache.
  const std::int64_t later = 40;
  ASSERT_TRUE(
      engine->apply(act::AddClip{track, media, {{0, sixty}, {60, sixty}}, t(0)}).has_value());
  auto slowed = engine->apply(act::AddClip{track, media, {{0, sixty}, {60, sixty}}, t(later)});
  ASSERT_TRUE(slowed.has_value());
  ASSERT_TRUE(
      engine->apply(act::SetClipSpeed{models::ClipId{slowed->change()->id}, {2, 5}}).has_value());
  const auto due = [](std::int64_t tick) { return static_cast<int>(tick * 5 / 2); };
  const auto shown = [&](std::int64_t tick) {
    const PreviewFrame frame = render(tick);
    const Pixel p = pixel(frame, frame.width / 2, frame.height / 2);
    return static_cast<int>(std::lround(p.r * 219.0 / 255.0 / 3.0));
  };
  struct Case {
    const char* what;
    std::vector<std::int64_t> played;  // from tick 0
    bool in_time;                      // every tick's own picture
  };
  const Case cases[] = {
      {"one tick a render", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true},
      {"ticks passed over", {1, 3, 5, 8, 11, 14, 17, 20, 23}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine->playback_step = false;
    // The played clip shown at its start, its decoder there, then the other
    // clip's pictures, which go into the cache.
    ASSERT_EQ(shown(0), 0);
    for (std::int64_t tick = later; tick < later + 60; ++tick) ASSERT_EQ(shown(tick), tick - later);
    engine->frame_cache()->sync();
    engine->playback_step = true;
    int last = 0;
    for (const std::int64_t tick : c.played) {
      const int now = shown(tick);
      EXPECT_GT(now, last) << "tick " << tick;
      EXPECT_LE(now, due(tick)) << "tick " << tick;
      if (c.in_time) {
        EXPECT_EQ(now, due(tick)) << "tick " << tick;
      }
      last = now;
    }
  }
}

// The first frame of a file finds its keyframe index built ahead, on import
// and again when the project is replaced, instead of reading the file first.
TEST_F(PreviewTest, AFilesKeyframeIndexIsBuiltAheadOfItsFirstFrame) {
  support::LogCapture logs;
  const auto built = [&] {
    int n = 0;
    for (const auto& record : logs.records()) n += record.message.starts_with("built keyframe index") ? 1 : 0;
    return n;
  };
  const auto red = import(make_clip(dir_, "red.mp4", "red", 2));
  engine->wait_for_indexes();
  const int ahead = built();
  EXPECT_GE(ahead, 1);
  add_clip(add_track(TrackKind::Video), red, 0, 24);
  EXPECT_GT(pixel(render(5), 4, 4).r, 200);
  engine->replace_project(engine->project());
  engine->wait_for_indexes();
  EXPECT_GT(pixel(render(6), 4, 4).r, 200);
  EXPECT_EQ(built(), ahead);
}

// A cache folder that cannot be made costs the cache, not the session.
TEST_F(PreviewTest, WithoutADiskCacheFramesAreDecodedAndShown) {
  { std::ofstream(dir_ / "file") << "x"; }
  EngineConfig config;
  config.cache_dir = dir_ / "file" / "cache";
  support::LogCapture logs;
  auto made = Engine::new_(config);
  ASSERT_TRUE(made.has_value()) << made.error().message;
  engine = std::move(*made);
  EXPECT_EQ(engine->frame_cache(), nullptr);
  EXPECT_TRUE(logs.contains("disk frame cache unavailable, frames are not cached: ",
                            "tarvane_engine::engine"));

  const auto red = import(make_clip(dir_, "red.mp4", "red", 2));
  add_clip(add_track(TrackKind::Video), red, 0, 24);
  const Pixel corner = pixel(render(5), 4, 4);
  EXPECT_GT(corner.r, 200);
  EXPECT_LT(corner.b, 60);
}

// The preview of a canvas over 720 high is drawn smaller than the canvas;
// an effect's lengths shrink with it, so Pixelate's cells (and a blur's
// spread) look as they do in the export.
struct CellCase {
  const char* size;
  std::uint32_t preview_cell;  // pixels of the preview for cells of 30 canvas pixels
};

class PreviewCellTest : public PreviewTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(PreviewCellTest, PixelatesCellsAreCanvasPixels) {
  // Each column's luma rises with its place across the picture.
  const auto ramp = dir_ / "ramp.mp4";
  ASSERT_TRUE(run(std::string("ffmpeg -nostdin -y -v error -f lavfi -i color=c=black:s=") +
                  GetParam().size +
                  ":r=24:d=1,format=yuv420p,geq=lum=16+X*200/W:cb=128:cr=128 -c:v libx264 -qp 0 " +
                  quoted(ramp)));
  const auto clip = add_clip(add_track(TrackKind::Video), import(ramp), 0, 24);
  ASSERT_TRUE(engine->apply(act::AddEffect{clip, "pixelate"}).has_value());
  ASSERT_TRUE(engine->apply(act::SetEffectParam{clip, 0, 0, 30.0F}).has_value());

  const PreviewFrame frame = render(3);
  ASSERT_EQ(frame.height, 720U);
  std::vector<std::uint32_t> changes;
  for (std::uint32_t x = 1; x < frame.width; ++x)
    if (pixel(frame, x, 360).r != pixel(frame, x - 1, 360).r) changes.push_back(x);
  ASSERT_GT(changes.size(), 10U);
  for (std::size_t i = 0; i < changes.size(); ++i)
    EXPECT_EQ(changes[i], (i + 1) * GetParam().preview_cell) << "change " << i;
}

INSTANTIATE_TEST_SUITE_P(Canvases, PreviewCellTest,
                         ::testing::Values(CellCase{"1920x1080", 20}, CellCase{"1280x720", 30}),
                         [](const auto& info) { return std::to_string(info.index); });

// The glow of a white square in a 4K clip reaches as far from it, in canvas
// pixels, in the preview (drawn at a third of the size) as in the export.
TEST_F(PreviewTest, GlowSpreadsAsFarInThePreviewAsInTheExport) {
  const auto square = dir_ / "square.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=black:s=3840x2160:r=24:d=1,"
          "format=yuv420p,drawbox=x=1920:y=1080:w=6:h=6:color=white:t=fill -frames:v 2 "
          "-c:v libx264 -qp 0 " +
          quoted(square)));
  const auto clip = add_clip(add_track(TrackKind::Video), import(square), 0, 2);
  ASSERT_TRUE(engine->apply(act::AddEffect{clip, "glow"}).has_value());
  ASSERT_TRUE(engine->apply(act::SetEffectParam{clip, 0, 0, 0.5F}).has_value());
  ASSERT_TRUE(engine->apply(act::SetEffectParam{clip, 0, 1, 4.0F}).has_value());
  const PreviewFrame preview = render(0);
  ASSERT_EQ(preview.height, 720U);
  const compositor::RgbaFrame exported = exported_picture(3840, 2160);
  ASSERT_EQ(exported.height, 2160U);

  // How far right of the square (x 1920 to 1925) its glow lights the row
  // through its middle, in canvas pixels.
  const auto reach = [](const std::uint8_t* row, int width, int canvas_pixels_a_pixel) {
    int last = 1925 / canvas_pixels_a_pixel;
    for (int x = last; x < width; ++x)
      if (row[x * 4] > 10) last = x;
    return (last + 1) * canvas_pixels_a_pixel - 1926;
  };
  const int in_export = reach(exported.bytes.data() + std::size_t{1083} * 3840 * 4, 3840, 1);
  const int in_preview = reach(preview.rgba.data() + std::size_t{361} * 1280 * 4, 1280, 3);
  EXPECT_GE(in_export, 3);
  EXPECT_LE(std::abs(in_export - in_preview), 3)
      << "the export's glow reaches " << in_export << " px, the preview's " << in_preview;
}

// A 4K clip of soft detail sharpened at the largest amount: each pixel of the
// preview, drawn at a third of the size, is the mean of the export's 3 × 3
// pixels it covers, as the exported movie looks at that size.
TEST_F(PreviewTest, SharpenIsAsStrongInThePreviewAsInTheExport) {
  const auto waves = dir_ / "waves.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=black:s=3840x2160:r=24:d=1,"
          "format=yuv420p,geq=lum='128+70*sin(2*PI*X/60)*sin(2*PI*Y/60)':cb=128:cr=128 "
          "-frames:v 2 -c:v libx264 -qp 0 " +
          quoted(waves)));
  const auto clip = add_clip(add_track(TrackKind::Video), import(waves), 0, 2);
  ASSERT_TRUE(engine->apply(act::AddEffect{clip, "sharpen"}).has_value());
  ASSERT_TRUE(engine->apply(act::SetEffectParam{clip, 0, 0, 3.0F}).has_value());
  const PreviewFrame preview = render(0);
  ASSERT_EQ(preview.height, 720U);
  const compositor::RgbaFrame exported = exported_picture(3840, 2160);
  ASSERT_EQ(exported.height, 2160U);

  int worst = 0;
  for (std::uint32_t y = 100; y < 620; y += 7) {
    for (std::uint32_t x = 100; x < 1180; x += 13) {
      int sum = 0;
      for (std::uint32_t dy = 0; dy < 3; ++dy)
        for (std::uint32_t dx = 0; dx < 3; ++dx)
          sum += exported.bytes[((std::size_t{y} * 3 + dy) * 3840 + x * 3 + dx) * 4];
      worst = std::max(worst, std::abs(pixel(preview, x, y).r - (sum + 4) / 9));
    }
  }
  EXPECT_LE(worst, 8);
}

TEST_F(PreviewTest, EmptyInstantIsTheBackgroundAndOtherRatesAreRefused) {
  ASSERT_TRUE(
      engine->apply(act::SetCanvas{{models::CanvasAspect::Auto, {10, 20, 30}}}).has_value());
  const PreviewFrame frame = render(0);
  EXPECT_EQ(frame.width, 1280U);
  EXPECT_EQ(frame.height, 720U);
  const Pixel p = pixel(frame, 640, 360);
  EXPECT_EQ((std::array{p.r, p.g, p.b, p.a}), (std::array{10, 20, 30, 255}));

  auto wrong = engine->render_preview_frame({0, {25, 1}});
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().kind(), EngineErrorKind::Model);
}

TEST_F(PreviewTest, PrefetchOpensDecodersAndAFileThatCannotBeReadLeavesOnlyItsClipOut) {
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1));
  const auto video = add_track(TrackKind::Video);
  const auto text_track = add_track(TrackKind::Text);
  add_clip(video, media, 0, 24);
  add_text(text_track, 0, 24);
  ASSERT_TRUE(engine->prefetch_frame(t(3)).has_value());
  EXPECT_EQ(engine->open_decoder_count(), 1U);

  // A clip over the others whose file is missing: the preview draws
  // everything else, the export refuses it by its name.
  const auto missing = add_media(48);
  const std::filesystem::path gone = engine->project().media(missing)->path;
  const auto other = add_track(TrackKind::Video);
  add_clip(other, missing, 0, 24);
  const auto ignore_progress = [](std::uint64_t, std::uint64_t) { return true; };
  auto frame = engine->render_preview_frame(t(3));
  ASSERT_TRUE(frame.has_value()) << frame.error().message();
  EXPECT_GT(pixel(*frame, 4, 4).r, 200);
  EXPECT_TRUE(engine->prefetch_frame(t(3)).has_value());
  auto exported = Engine::export_(engine->project(), dir_ / "out.mp4", false, {}, ignore_progress);
  ASSERT_FALSE(exported.has_value());
  EXPECT_EQ(exported.error().message(), "media file not found: " + gone.string());

  // A file that is there but cannot be read is left out of the preview too;
  // the export names it and says why in words.
  const struct {
    std::function<void()> make;
    std::string why;
  } unreadable[] = {
      {[&] { std::ofstream(gone) << "not a movie"; }, "it is not a media file, or it is damaged"},
      {[&] {
         std::filesystem::remove(gone);
         std::filesystem::create_directory(gone);
       },
       "it is a folder, not a file"},
  };
  for (const auto& u : unreadable) {
    u.make();
    frame = engine->render_preview_frame(t(3));
    ASSERT_TRUE(frame.has_value()) << frame.error().message();
    EXPECT_GT(pixel(*frame, 4, 4).r, 200) << u.why;
    EXPECT_TRUE(engine->prefetch_frame(t(3)).has_value());
    exported = Engine::export_(engine->project(), dir_ / "out.mp4", false, {}, ignore_progress);
    ASSERT_FALSE(exported.has_value());
    EXPECT_EQ(exported.error().message(), "cannot read " + gone.string() + ": " + u.why);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.mp4"));
  }

  engine->new_project();
  EXPECT_EQ(engine->open_decoder_count(), 0U);
}

// The smallest rectangle [x0, x1) × [y0, y1) of pixels brighter than the
// black background; all 0 for none.
std::array<std::uint32_t, 4> ink_box(const PreviewFrame& f) {
  std::array<std::uint32_t, 4> box{f.width, f.height, 0, 0};
  for (std::uint32_t y = 0; y < f.height; ++y) {
    for (std::uint32_t x = 0; x < f.width; ++x) {
      const Pixel p = pixel(f, x, y);
      if (p.r + p.g + p.b <= 90) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
             std::max(box[3], y + 1)};
    }
  }
  return box[2] == 0 ? std::array<std::uint32_t, 4>{} : box;
}

// Inked pixels of row `y` between columns x0 and x1.
int ink_in_row(const PreviewFrame& f, std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
  int n = 0;
  for (std::uint32_t x = x0; x < x1; ++x) {
    const Pixel p = pixel(f, x, y);
    if (p.r + p.g + p.b > 90) ++n;
  }
  return n;
}

TEST_F(PreviewTest, CropAndFlipOfATextOrAShapeActOnTheBoxItDraws) {
  // At the 1280 × 720 preview of the 1080p canvas a 300 × 200 rectangle is
  // 200 × 133⅓ pixels, centred: columns 540 to 740.
  auto added = engine->apply(act::AddGenerated{
      add_track(TrackKind::Sticker),
      models::Generator::Shape{models::Shape::Rectangle, {255, 0, 0, 255}, 300, 200},
      range(0, 24)});
  ASSERT_TRUE(added.has_value());
  const models::ClipId rect{added->change()->id};
  struct Case {
    const char* name;
    models::CropRect crop;
    bool flip_h;
    std::array<std::uint32_t, 4> box;
  };
  const Case cases[] = {
      {"whole", {}, false, {540, 293, 740, 427}},
      // Left 20 %: the left fifth of the rectangle is cut, the rest stays put.
      {"left 20 %", {0.2F, 0.0F, 0.8F, 1.0F}, false, {580, 293, 740, 427}},
      {"left 20 % and flipped", {0.2F, 0.0F, 0.8F, 1.0F}, true, {580, 293, 740, 427}},
      {"top half", {0.0F, 0.0F, 1.0F, 0.5F}, false, {540, 293, 740, 360}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(engine->apply(act::SetClipCrop{rect, c.crop, c.flip_h, false}).has_value())
        << c.name;
    const auto box = ink_box(render(3));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.box[i], 1) << c.name << " side " << i;
  }
  ASSERT_TRUE(engine->apply(act::RemoveClip{rect}).has_value());

  // A caption at the bottom flipped upside down stays at the bottom, mirrored
  // about its own middle row.
  models::Generator::Text caption{"Flip me", {}};
  caption.style.align_v = models::TextAlignV::Bottom;
  added = engine->apply(act::AddGenerated{add_track(TrackKind::Text), caption, range(0, 24)});
  ASSERT_TRUE(added.has_value());
  const models::ClipId text{added->change()->id};
  const PreviewFrame upright = render(3);
  const auto box = ink_box(upright);
  ASSERT_GT(box[1], 360U) << "the caption sits in the lower half";
  ASSERT_TRUE(engine->apply(act::SetClipCrop{text, {}, false, true}).has_value());
  const PreviewFrame flipped = render(3);
  const auto flipped_box = ink_box(flipped);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(flipped_box[i], box[i], 1) << "side " << i;
  int differing = 0;
  for (std::uint32_t y = box[1]; y < box[3]; ++y) {
    differing += std::abs(ink_in_row(flipped, y, box[0], box[2]) -
                          ink_in_row(upright, box[1] + box[3] - 1 - y, box[0], box[2]));
  }
  EXPECT_LT(differing, static_cast<int>(box[3] - box[1]) * 2);
}

TEST_F(PreviewTest, ALongTimelineKeepsOnlyAFewDecodersOpen) {
  // Twelve clips of two colours, each shown once, then the first again after
  // its decoder has been closed. One layer a tick: open are its decoder and
  // the idle ones the pool keeps.
  const auto red = import(make_clip(dir_, "red.mp4", "red", 1));
  const auto blue = import(make_clip(dir_, "blue.mp4", "blue", 1));
  const auto video = add_track(TrackKind::Video);
  constexpr int kClips = 12;
  for (int i = 0; i < kClips; ++i) add_clip(video, i % 2 == 0 ? red : blue, i * 4, 4);
  for (int i = 0; i < kClips; ++i) {
    const PreviewFrame frame = render(i * 4 + 1);
    const Pixel p = pixel(frame, frame.width / 2, frame.height / 2);
    EXPECT_GT(i % 2 == 0 ? p.r : p.b, 200) << "clip " << i;
    EXPECT_LE(engine->open_decoder_count(), DecoderPool::kIdleDecoders + 1) << "clip " << i;
  }
  const PreviewFrame again = render(2);
  EXPECT_GT(pixel(again, again.width / 2, again.height / 2).r, 200);
  EXPECT_LE(engine->open_decoder_count(), DecoderPool::kIdleDecoders + 1);
}

TEST_F(PreviewTest, GeneratorExtentIsTheCanvasForSolidsAndTheRasterForText) {
  auto solid = engine->generator_extent(models::Generator::SolidColor{});
  ASSERT_TRUE(solid.has_value());
  EXPECT_EQ(*solid, (std::pair<std::uint32_t, std::uint32_t>{1920, 1080}));
  auto text = engine->generator_extent(models::Generator::Text{"hi", {}});
  ASSERT_TRUE(text.has_value());
  EXPECT_GE(text->first, 1920U);
  EXPECT_FALSE(engine->generator_extent(models::Generator::Sticker{}).has_value());
}

TEST_F(PreviewTest, GeneratorBoxIsWhatTheItemDraws) {
  EXPECT_EQ(engine->generator_box(models::Generator::SolidColor{}), (GeneratorBox{0, 0, 1920, 1080}));
  models::Generator::Shape shape;
  shape.width = 200;
  shape.height = 100;
  EXPECT_EQ(engine->generator_box(shape), (GeneratorBox{860, 490, 200, 100}));
  shape.width = 0;
  EXPECT_FALSE(engine->generator_box(shape).has_value());
  // A short caption is a small box inside its canvas-sized picture.
  const auto text = engine->generator_box(models::Generator::Text{"hi", {}});
  ASSERT_TRUE(text.has_value());
  EXPECT_GT(text->width, 10.0F);
  EXPECT_LT(text->width, 960.0F);
  EXPECT_GT(text->height, 10.0F);
  EXPECT_LT(text->height, 540.0F);
  EXPECT_GE(text->x, 0.0F);
  EXPECT_LE(text->x + text->width, 1920.0F);
  EXPECT_FALSE(engine->generator_box(models::Generator::Text{"   ", {}}).has_value());
  EXPECT_FALSE(engine->generator_box(models::Generator::Sticker{}).has_value());
}

TEST(LayerPlacementTest, FitCentresSnapsAndRotates) {
  models::ClipTransform t;
  // A 640x360 source fits a 1920x1080 canvas exactly.
  auto fit = placement_fit(t, 640, 360, {}, 1920, 1080);
  EXPECT_FLOAT_EQ(fit.size.x, 1920);
  EXPECT_FLOAT_EQ(fit.center.x, 960);
  // Unrotated: the top-left corner lands on a whole pixel.
  t.position = {0.0001F, 0};
  t.scale = 0.5F;
  auto snapped = placement_native(t, 101, 50, {}, 1920, 1080);
  EXPECT_FLOAT_EQ(snapped.center.x - snapped.size.x / 2,
                  std::round(snapped.center.x - snapped.size.x / 2));
  t.rotation = 0.5F;
  auto rotated = placement_native(t, 101, 50, {}, 1920, 1080);
  EXPECT_NEAR(rotated.rotation, 0.5F * 0.017453292F, 1e-7);
  EXPECT_NE(rotated.center.x - rotated.size.x / 2,
            std::round(rotated.center.x - rotated.size.x / 2));
}

}  // namespace
}  // namespace tarvane::engine
