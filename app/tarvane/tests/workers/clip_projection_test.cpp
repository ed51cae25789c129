/*
 * Checks the values worked out from a clip and its project for display: name, trim room, labels,
 * keyframes, effect rows and the box a generated clip draws. Three small builders make a media
 * source, a project holding it and a clip that points at it, and the ids they fix tie the pieces
 * together: the source is always media 5 and the clip always clip 77. The tests pass these plain
 * values straight to the functions under test, with no engine running and nothing shared between
 * tests. Expected numbers are mostly media ticks converted to timeline ticks, so the two frame
 * rates in a case matter as much as its lengths.
 */
#include "workers/clip_projection.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tarvane/models/project.hpp"

namespace tarvane::workers {
namespace {

using models::Clip;

// The source range counts in ticks of media_rate and the timeline range in ticks of timeline_rate.
// Nothing here checks that the two last equally long, so a caller that sets a speed or a ramp has
// to pass the matching timeline length itself.
Clip media_clip(models::MediaId media, models::Rational media_rate, std::int64_t src_start,
                std::int64_t src_len, models::Rational timeline_rate, std::int64_t start,
                std::int64_t len) {
  Clip c;
  // The fixed id shows up in expected text: a clip whose media is not found is named "Clip 77".
  c.id = models::ClipId{77};
  c.content = models::ClipSource::Media{media, {{src_start, media_rate}, {src_len, media_rate}}};
  c.timeline = {{start, timeline_rate}, {len, timeline_rate}};
  return c;
}

models::Project project_with(models::MediaSource m) {
  // The timeline runs at 30/1, so trim room and speeds in the tests below are counted against 30
  // ticks a second whatever the media's own rate is.
  auto p = models::Project::new_("p", {30, 1});
  p.insert_media(std::move(m));
  return p;
}

models::MediaSource media(std::string path, models::Rational rate, std::int64_t duration) {
  models::MediaSource m;
  // A clip finds this source only if it was built with media id 5. A test that wants a missing
  // source passes another id, and a path without a file name gives "Media 5".
  m.id = models::MediaId{5};
  m.path = std::move(path);
  m.frame_rate = rate;
  m.duration = {duration, rate};
  // A size above zero is what lets the source count as having pictures; the sound-file case
  // further down sets both sides to 0.
  m.width = 640;
  m.height = 360;
  m.has_audio = true;
  return m;
}

// Only the last extension goes, so "clip.final.mp4" keeps its inner dot. A name whose only dot
// comes first, like ".intro", has no extension to lose and stays whole, and a path that ends in a
// slash falls back to the media id.
TEST(MediaName, IsTheFileNameWithoutItsLastExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/x/clip.final.mp4", "clip.final"},
      {"/x/beach.mp4", "beach"},
      {"/x/.intro", ".intro"},
      {"/x/README", "README"},
      {"/x/", "Media 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_name(media(c.path, {30, 1}, 300)), c.name) << c.path;
}

TEST(ClipInfo, NamesAndTrimRoomOfMediaClips) {
  const auto p = project_with(media("/x/clip.final.mp4", {30, 1}, 300));
  // The source takes pictures 45 to 145 of 300, which leaves 45 before it and 300 - 145 = 155
  // after it. With both rates at 30/1 and normal speed these are the trim rooms unchanged, and the
  // source starts 45 / 30 = 1.5 seconds into the file.
  const auto c = media_clip(models::MediaId{5}, {30, 1}, 45, 100, {30, 1}, 0, 100);
  const auto info = clip_info(c, p, {});
  EXPECT_EQ(info.name, "clip.final");
  EXPECT_EQ(info.head_room, 45);
  EXPECT_EQ(info.tail_room, 155);
  EXPECT_TRUE(info.has_audio);
  EXPECT_EQ(info.kind, "");
  EXPECT_FLOAT_EQ(info.source_in_s, 1.5f);

  // Media at 25/1 under a 30/1 timeline with 10 media ticks before the source.
  const auto p25 = project_with(media("/x/a.mp4", {25, 1}, 1000));
  // Trim room is in timeline ticks, not media ticks: 10 pictures at 25 a second last 0.4 s, which
  // is 12 ticks at 30 a second.
  EXPECT_EQ(trim_room(media_clip(models::MediaId{5}, {25, 1}, 10, 50, {30, 1}, 0, 60), p25).first,
            12);

  // Media 9 is not in the project. The clip still gets a name, from its own id, but no room to
  // trim and no sound, since there is no file length to measure against.
  const auto gone =
      clip_info(media_clip(models::MediaId{9}, {30, 1}, 45, 100, {30, 1}, 0, 100), p, {});
  EXPECT_EQ(gone.name, "Clip 77");
  EXPECT_EQ(gone.head_room, 0);
  EXPECT_EQ(gone.tail_room, 0);
  EXPECT_FALSE(gone.has_audio);
}

// A picture whose sound went to a clip of its own shows no waveform and
// offers no second detach, a piece of a multicam clip as a plain clip.
TEST(ClipInfo, APictureWhoseSoundWasDetachedHasNoneOfItsOwn) {
  const auto p = project_with(media("/x/a.mp4", {30, 1}, 300));
  for (const bool multicam : {false, true}) {
    auto c = media_clip(models::MediaId{5}, {30, 1}, 0, 100, {30, 1}, 0, 100);
    if (multicam) c.multicam = models::Multicam{1, {{models::MediaId{5}, {0, {30, 1}}}}, 0, 0};
    SCOPED_TRACE(multicam ? "a piece of a multicam clip" : "a plain clip");
    // The flag is read before and after the detach on the same clip, so the source's own
    // has_audio, true throughout, cannot be what changes the answer.
    EXPECT_TRUE(clip_info(c, p, {}).has_audio);
    c.audio_detached = true;
    EXPECT_FALSE(clip_info(c, p, {}).has_audio);
  }
}

TEST(ClipInfo, TheTrimRoomOfARampIsWhatItsEdgeSpeedsReach) {
  // 100 pictures from picture 45 of 300 under "Ramp up" (mean 1.1 over 91
  // ticks): the head plays at 0.4 and the tail at 2.5 a tick; reversed, the
  // left edge reaches into the 155 pictures after the source.
  const auto p = project_with(media("/x/ramp.mp4", {30, 1}, 300));
  // 100 pictures at a mean speed of 1.1 take 100 / 1.1, rounded to 91 ticks.
  auto c = media_clip(models::MediaId{5}, {30, 1}, 45, 100, {30, 1}, 0, 91);
  c.speed_curve = *models::speed_curve_preset("ramp_up");
  // Each edge is extended at the speed the ramp has there, and part ticks are dropped: 45 / 0.4 =
  // 112.5 gives 112, and 155 / 2.5 = 62.
  EXPECT_EQ(trim_room(c, p), (std::pair<std::int32_t, std::int32_t>{112, 62}));
  c.reversed = true;
  // Reversed, the pictures after the source lie to the left: 155 / 0.4 = 387.5 gives 387, and 45 /
  // 2.5 = 18 remain on the right.
  EXPECT_EQ(trim_room(c, p), (std::pair<std::int32_t, std::int32_t>{387, 18}));
}

TEST(ClipInfo, TheTrimRoomOfAClipAtAConstantSpeedIsWhatTheFileHoldsAtThatSpeed) {
  // Pictures 45 to 145 of a 300-picture 30 fps file (25 fps under the 30 fps
  // timeline in the last rows): each edge of the clip dragged out reaches
  // exactly to the file's edge at the clip's speed; reversed, the left edge
  // reaches into the pictures after the source. The model's trim takes each
  // room whole and refuses a tick more.
  const struct {
    models::Rational media_rate;
    std::int32_t num, den;
    bool reversed;
    std::int32_t head, tail;
  } cases[] = {
      {{30, 1}, 1, 1, false, 45, 155}, {{30, 1}, 1, 2, false, 90, 310}, {{30, 1}, 2, 1, false, 22, 77},
      {{30, 1}, 1, 1, true, 155, 45},  {{30, 1}, 1, 2, true, 310, 90},  {{30, 1}, 2, 1, true, 77, 22},
      {{30, 1}, 3, 4, false, 60, 206}, {{25, 1}, 1, 1, false, 54, 186}, {{25, 1}, 1, 2, true, 372, 108},
  };
  for (const auto& k : cases) {
    auto p = project_with(media("/x/cam.mp4", k.media_rate, 300));
    const models::TrackId track = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    // The timeline length of 100 source pictures at this speed, by whole-number division: 120
    // ticks for 25 fps at 1x, and 133 for 30 fps at 3/4, where a third of a tick is dropped. Only
    // the numerator of the media rate is used, which holds because its denominator is 1 in all
    // rows.
    const std::int64_t length = 100LL * 30 * k.den / (k.media_rate.num * k.num);
    // Starting at tick 1000 leaves space to the left: the largest head room tried is 372 + 1, so
    // the start never goes below zero and a refusal comes from the file's edge, not the
    // timeline's.
    auto c = media_clip(models::MediaId{5}, k.media_rate, 45, 100, {30, 1}, 1000, length);
    c.speed = {k.num, k.den};
    c.reversed = k.reversed;
    ASSERT_TRUE(p.timeline.place_clip(track, c));
    const std::string label = fmt::format("{}/{} at {} fps{}", k.num, k.den, k.media_rate.num, k.reversed ? " reversed" : "");
    const auto [head, tail] = trim_room(*p.clip(c.id), p);
    EXPECT_EQ(head, k.head) << label;
    EXPECT_EQ(tail, k.tail) << label;
    const auto trimmed = [&](std::int64_t left, std::int64_t right) {
      // The trim runs on a copy of the project, so all four attempts start from the untrimmed
      // clip. Dragging the left edge out by some ticks moves the start back and lengthens the clip
      // by the same amount, which keeps its right edge in place.
      auto q = p;
      return q.trim_clip(c.id, {{1000 - left, {30, 1}}, {length + left + right, {30, 1}}}).has_value();
    };
    EXPECT_TRUE(trimmed(head, 0)) << label;
    EXPECT_FALSE(trimmed(head + 1, 0)) << label;
    EXPECT_TRUE(trimmed(0, tail)) << label;
    EXPECT_FALSE(trimmed(0, tail + 1)) << label;
  }
}

TEST(ClipInfo, HighFrameRateFootageCarriesTheSpeedThatShowsEachPictureOnce) {
  const struct {
    models::Rational rate;
    std::int32_t num, den;
  } cases[] = {{{120, 1}, 1, 4}, {{240, 1}, 1, 8}, {{60, 1}, 1, 2}, {{50, 1}, 0, 0}, {{30, 1}, 0, 0}};
  for (const auto& c : cases) {
    // A 30 fps timeline.
    const auto p = project_with(media("/x/fast.mp4", c.rate, 1000));
    const auto info = clip_info(media_clip(models::MediaId{5}, c.rate, 0, 100, {30, 1}, 0, 100), p, {});
    EXPECT_EQ(info.every_picture_num, c.num) << c.rate.num;
    EXPECT_EQ(info.every_picture_den, c.den) << c.rate.num;
  }
  // A sound file's length counts in thousandths of a second; it has no pictures.
  auto sound = media("/x/voice.wav", {1000, 1}, 8000);
  // Without this the rate of 1000 would look like very fast footage beside a 30 fps timeline. A
  // source with no picture size has to give 0/0 instead.
  sound.width = 0;
  sound.height = 0;
  const auto info = clip_info(media_clip(models::MediaId{5}, {1000, 1}, 0, 100, {30, 1}, 0, 100), project_with(sound), {});
  EXPECT_EQ(info.every_picture_num, 0);
  EXPECT_EQ(info.every_picture_den, 0);
}

TEST(ClipInfo, GeneratedClipsHaveNoTrimLimitAndTheirKindKey) {
  const auto p = models::Project::new_("p", {30, 1});
  Clip c;
  c.id = models::ClipId{3};
  c.timeline = {{0, {30, 1}}, {30, {30, 1}}};
  struct Case {
    models::Generator g;
    std::string name, kind;
  };
  // The kind is filled only where it tells more than the name: a shape reports which shape it is,
  // and an adjustment has none.
  for (const auto& k :
       std::vector<Case>{{models::Generator::Text{"hi", {}}, "Text", "text"},
                         {models::Generator::SolidColor{}, "Solid", "solid"},
                         {models::Generator::Shape{models::Shape::Ellipse}, "Shape", "ellipse"},
                         {models::Generator::Adjustment{}, "Adjustment", ""}}) {
    c.content = k.g;
    // The third argument maps clip ids to measured sizes. The width comes from the entry under
    // this clip's id, not from the generator.
    const auto info = clip_info(c, p, {{c.id, {200, 100}}});
    EXPECT_EQ(info.name, k.name);
    EXPECT_EQ(info.kind, k.kind);
    // Generated clips have no file to run out of, so both rooms take one fixed large value rather
    // than depending on the clip's length.
    EXPECT_EQ(info.head_room, 536870911);
    EXPECT_EQ(info.tail_room, 536870911);
    EXPECT_EQ(info.content_width, 200);
  }
  c.content = models::Generator{models::Generator::Text{"hi", {}}};
  const auto style = clip_info(c, p, {}).style;
  EXPECT_FALSE(style.stroke_on);
  EXPECT_FLOAT_EQ(style.stroke_width, 6.0f);
  EXPECT_FLOAT_EQ(style.background_opacity, 1.0f);
  EXPECT_NEAR(style.shadow_opacity, 0.902f, 0.001f);
  EXPECT_FLOAT_EQ(style.shadow_blur, 0.15f);
  EXPECT_FLOAT_EQ(style.shadow_distance, 5.0f);
}

TEST(ClipInfo, AGeneratedClipCarriesTheBoxItDraws) {
  models::Project p;
  Clip c;
  c.id = models::ClipId{4};
  c.timeline = {{0, {30, 1}}, {30, {30, 1}}};
  c.content = models::Generator{models::Generator::Text{"hi", {}}};
  // The last four numbers are the box's left, top, width and height in a 1920 by 1080 picture. The
  // result gives the box's centre measured from the picture's centre: 760 + 200 - 960 = 0 across
  // and 790 + 50 - 540 = 300 down.
  GeneratorExtent extent{1920, 1080, 760, 790, 400, 100};
  const auto info = clip_info(c, p, {{c.id, extent}});
  EXPECT_EQ(info.content_width, 1920);
  EXPECT_FLOAT_EQ(info.box_x, 0.0f);
  EXPECT_FLOAT_EQ(info.box_y, 300.0f);
  EXPECT_FLOAT_EQ(info.box_width, 400.0f);
  EXPECT_FLOAT_EQ(info.box_height, 100.0f);
  // Without a measured box the whole picture is the box.
  const auto plain = clip_info(c, p, {{c.id, {1920, 1080}}});
  // A zero width is the mark for "no box measured", so code that reads it must not take it for an
  // empty drawing.
  EXPECT_FLOAT_EQ(plain.box_width, 0.0f);
}

TEST(ClipInfo, DurationAndSpeedLabels) {
  struct D {
    std::int64_t ticks;
    std::string text;
  };
  // At 30 ticks a second, 1799 ticks are 59.97 s: still under a minute, so the seconds form is
  // used and rounds to "60.0s". 2250 ticks are 75 s, or 1:15, and 111750 are 3725 s, or 1:02:05. A
  // negative length shows as zero.
  for (const auto& d : std::vector<D>{{1199, "40.0s"},
                                      {1799, "60.0s"},
                                      {2250, "1:15"},
                                      {108000, "1:00:00"},
                                      {111750, "1:02:05"},
                                      {-5, "0.0s"}}) {
    EXPECT_EQ(duration_label({d.ticks, {30, 1}}), d.text) << d.ticks;
  }
  // A rate of 0/0 must give the zero label, not a division by zero.
  EXPECT_EQ(duration_label({5, {0, 0}}), "0.0s");

  Clip c;
  struct S {
    models::Rational speed;
    bool reversed;
    const char* preset;
    std::string text;
  };
  // Normal speed has an empty label, and 100/100 counts as normal since the value is compared, not
  // the digits. Reversing adds "R" even at normal speed. A ramp gives an approximate figure marked
  // with "~".
  for (const auto& s : std::vector<S>{{{1, 1}, false, nullptr, ""},
                                      {{100, 100}, false, nullptr, ""},
                                      {{2, 1}, false, nullptr, "2x"},
                                      {{1, 2}, false, nullptr, "0.5x"},
                                      {{3, 1}, true, nullptr, "3x R"},
                                      {{1, 1}, true, nullptr, "R"},
                                      {{1, 1}, false, "ramp_up", "~1.1x"},
                                      {{2, 1}, false, "bullet", "~2.7x"}}) {
    c.speed = s.speed;
    c.reversed = s.reversed;
    // The clip is reused for every row, so the curve is set back to a constant when a row has no
    // preset; otherwise a ramp would carry over.
    c.speed_curve =
        s.preset ? *models::speed_curve_preset(s.preset) : models::Param::constant(1.0f);
    EXPECT_EQ(speed_label(c), s.text) << s.text;
  }
}

TEST(ClipInfo, KeyframesAreAbsoluteAndTheVolumeEnvelopeIsDrawn) {
  const auto p = project_with(media("/x/a.mp4", {30, 1}, 3000));
  auto c = media_clip(models::MediaId{5}, {30, 1}, 0, 25, {30, 1}, 480, 25);
  c.transform.opacity = models::Param::keyframed({{0, 1.0f, {}}, {24, 0.0f, {}}});
  // Speed keys are placed along the ramp's own span from 0 to 1000, unlike opacity and volume
  // keys, which count ticks from the clip's start.
  c.speed_curve = models::Param::keyframed({{0, 1.0f, {}}, {500, 2.0f, {}}, {1000, 1.0f, {}}});
  c.volume = models::Param::keyframed({{0, 1.0f, {}}, {24, 0.0f, {}}});
  const auto info = clip_info(c, p, {});
  ASSERT_EQ(info.kf_opacity.size(), 2u);
  // The clip starts at tick 480, so its keys at 0 and 24 are reported at 480 and 504. The speed
  // point below stays at 500, with no start added.
  EXPECT_EQ(info.kf_opacity[0].tick, 480);
  EXPECT_EQ(info.kf_opacity[1].tick, 504);
  EXPECT_EQ(info.speed_points[1].tick, 500);
  EXPECT_EQ(info.speed_samples.size(), 49u);
  // The path is drawn in a 1000 by 1000 box with y growing downwards: volume 1.0 lies halfway, at
  // 500, and silence at the bottom, at 1000. An rfind from position 0 that returns 0 means the
  // path begins with this text.
  EXPECT_EQ(info.volume_path.rfind("M 0.0 500.0 L ", 0), 0u);
  EXPECT_NE(info.volume_path.find("L 1000.0 1000.0"), std::string::npos);
  EXPECT_TRUE(info.has_volume_keys);

  // A constant volume has no envelope to draw, so the path is empty rather than a flat line.
  c.volume = models::Param::constant(1.0f);
  EXPECT_EQ(clip_info(c, p, {}).volume_path, "");
}

TEST(ClipInfo, EffectRowsUseTheCatalogue) {
  std::vector<models::EffectInstance> effects{{"vignette", {}}, {"not_an_effect", {}}};
  const auto rows = effect_rows(effects);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].params.empty());
  // An effect the catalogue doesn't know keeps its row, named by its id and without parameters.
  // Dropping it would shift the rows after it away from their index in the clip's effect list.
  EXPECT_EQ(rows[1].name, "not_an_effect");
  EXPECT_TRUE(rows[1].params.empty());
}

TEST(ClipInfo, BezierRowsKeepTheModelsPointOrder) {
  const auto p = project_with(media("/x/a.mp4", {30, 1}, 3000));
  auto c = media_clip(models::MediaId{5}, {30, 1}, 0, 25, {30, 1}, 0, 25);
  c.transform.scale = models::Param::keyframed(
      {{0, 1.0f, models::Easing::bezier(0.1f, 0.2f, 0.3f, 0.4f)}, {24, 2.0f, {}}});
  const auto info = clip_info(c, p, {});
  EXPECT_EQ(info.kf_scale[0].easing, 4);
  // The four numbers are only copied, never calculated with, so comparing the floats exactly is
  // sound here.
  EXPECT_EQ(info.kf_scale[0].bezier, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
}

}  // namespace
}  // namespace tarvane::workers
