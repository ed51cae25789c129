// The project description the model reads, compared byte for byte.

#include "tarvane/ai/project_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "tarvane/models/track.hpp"

namespace tarvane::ai::validate {
namespace {

using namespace models;

constexpr Rational kRate{30, 1};

RationalTime at(std::int64_t v, Rational r = kRate) { return RationalTime{v, r}; }

Track track(std::uint64_t id, TrackKind kind, const char* name) {
  Track t;
  t.id = TrackId{id};
  t.kind = kind;
  t.name = name;
  return t;
}

Clip clip(std::uint64_t id, ClipSource content, std::int64_t start, std::int64_t duration) {
  Clip c;
  c.id = ClipId{id};
  c.content = std::move(content);
  c.timeline = TimeRange{at(start), at(duration)};
  return c;
}

ClipSource media(std::uint64_t id, Rational rate, std::int64_t start, std::int64_t duration) {
  return ClipSource::Media{MediaId{id}, TimeRange{at(start, rate), at(duration, rate)}};
}

void place(Project& p, std::uint64_t track_id, Clip c) {
  ASSERT_TRUE(p.timeline.place_clip(TrackId{track_id}, c));
}

Project small_project() {
  Project p = Project::new_("Demo", kRate);
  p.insert_media(
      MediaSource{MediaId{7}, "/m/b-roll.mov", 1280, 720, {24, 1}, at(240, {24, 1}), false, false});
  p.insert_media(MediaSource{
      MediaId{2}, "/m/voice.wav", 0, 0, {48000, 1}, at(96000, {48000, 1}), true, false});
  p.insert_media(MediaSource{
      MediaId{5}, "/m/bad\xff.png", 640, 480, {1000, 1}, at(5000, {1000, 1}), false, true});

  p.timeline.add_track(track(1, TrackKind::Video, "Main"));
  Track vo = track(2, TrackKind::Audio, "VO");
  vo.muted = true;
  p.timeline.add_track(vo);
  p.timeline.add_track(track(3, TrackKind::Text, "Titles"));
  Track shapes = track(4, TrackKind::Sticker, "Shapes");
  shapes.enabled = false;
  shapes.locked = true;
  p.timeline.add_track(shapes);

  Clip broll = clip(11, media(7, {24, 1}, 24, 24), 0, 60);
  broll.link = 7;
  broll.speed = {1, 2};
  broll.crop = {0.1f, 0.0f, 0.8f, 1.0f};
  broll.flip_h = true;
  broll.effects.push_back(EffectInstance{"glow", {}});
  broll.effects.push_back(EffectInstance{"gaussian_blur", {{"radius", Param::constant(12.0f)}}});
  broll.effects.push_back(EffectInstance{"old_fx", {}});
  place(p, 1, broll);
  // Its media was removed from the pool: shown as missing, source seconds at 24/s.
  place(p, 1, clip(12, media(9, {24, 1}, 48, 24), 60, 30));
  p.timeline.track_mut(TrackId{1})
      ->transitions.push_back(Transition{ClipId{11}, ClipId{12}, "crossfade", 24});

  Clip voice = clip(21, media(2, {48000, 1}, 0, 48000), 0, 30);
  voice.link = 7;
  voice.volume = Param::constant(0.5f);
  voice.fade_in = 15;
  place(p, 2, voice);

  place(p, 3, clip(31, Generator{Generator::Text{"Hi", TextStyle{}}}, 0, 30));

  Generator::Shape shape;
  shape.shape = Shape::Ellipse;
  shape.rgba = {255, 0, 0, 255};
  shape.width = 300.0f;
  shape.height = 150.5f;
  place(p, 4, clip(41, Generator{shape}, 30, 15));
  place(p, 4, clip(42, Generator{Generator::SolidColor{{0, 0, 0, 255}}}, 0, 30));
  place(p, 4, clip(43, Generator{Generator::Sticker{}}, 90, 10));

  EXPECT_TRUE(p.timeline.add_marker(Marker{MarkerId{2}, at(90), "End", MarkerColor::Red}));
  EXPECT_TRUE(p.timeline.add_marker(Marker{MarkerId{1}, at(45), "", MarkerColor::Blue}));
  p.timeline.canvas.background = {255, 255, 255};
  return p;
}

TEST(ProjectView, SmallProjectIsDescribedExactly) {
  const std::string expected =
      R"({"canvas":{"aspect":"auto","background":[255,255,255]},"duration_seconds":3.3333333333333335,)"
      R"("frame_rate_fps":30.0,"markers":[{"at_frames":45,"at_seconds":1.5,"color":"blue","id":1},)"
      R"({"at_frames":90,"at_seconds":3.0,"color":"red","id":2,"name":"End"}],)"
      R"("media":[{"duration_seconds":2.0,"file":"voice.wav","fps":48000.0,"has_audio":true,"height":0,"id":2,)"
      R"("width":0},{"duration_seconds":5.0,"file":"bad)"
      "\xEF\xBF\xBD"
      R"(.png","fps":1000.0,"has_audio":false,"height":480,"id":5,"width":640},)"
      R"({"duration_seconds":10.0,"file":"b-roll.mov","fps":24.0,"has_audio":false,"height":720,"id":7,)"
      R"("width":1280}],"name":"Demo","tracks":[)"
      R"({"clips":[{"content":"media","duration_frames":30,"duration_seconds":1.0,"fade_in":0.5,)"
      R"("file":"voice.wav","id":21,"link":7,"media":2,"source_duration_seconds":1.0,"source_start_seconds":0.0,)"
      R"("start_frames":0,"start_seconds":0.0,"volume":0.5}],"enabled":true,"id":2,"kind":"audio",)"
      R"("locked":false,"muted":true,"name":"VO"},)"
      R"({"clips":[{"content":"media","crop":[0.10000000149011612,0.0,0.09999996423721313,0.0],)"
      R"("duration_frames":60,"duration_seconds":2.0,"effects":[{"effect":"glow","params":)"
      R"({"intensity":0.800000011920929,"threshold":0.699999988079071}},{"effect":"gaussian_blur","params":)"
      R"({"radius":12.0}},{"effect":"old_fx"}],"file":"b-roll.mov","flip_h":true,"id":11,"link":7,"media":7,)"
      R"("source_duration_seconds":1.0,"source_start_seconds":1.0,"speed":0.5,"start_frames":0,)"
      R"("start_seconds":0.0,"transition":"crossfade"},{"content":"media","duration_frames":30,)"
      R"("duration_seconds":1.0,"file":"<missing>","id":12,"media":9,"source_duration_seconds":1.0,)"
      R"("source_start_seconds":2.0,"start_frames":60,"start_seconds":2.0}],"enabled":true,"id":1,)"
      R"("kind":"video","locked":false,"muted":false,"name":"Main"},)"
      R"({"clips":[{"content":"text","duration_frames":30,"duration_seconds":1.0,"id":31,"start_frames":0,)"
      R"("start_seconds":0.0,"text":"Hi"}],"enabled":true,"id":3,"kind":"text","locked":false,"muted":false,)"
      R"("name":"Titles"},)"
      R"({"clips":[{"content":"solid","duration_frames":30,"duration_seconds":1.0,"id":42,"rgba":[0,0,0,255],)"
      R"("start_frames":0,"start_seconds":0.0},{"content":"shape","duration_frames":15,"duration_seconds":0.5,)"
      R"("height":150.5,"id":41,"rgba":[255,0,0,255],"shape":"ellipse","start_frames":30,"start_seconds":1.0,)"
      R"("width":300.0},{"content":"other","duration_frames":10,"duration_seconds":0.3333333333333333,"id":43,)"
      R"("kind":"sticker","start_frames":90,"start_seconds":3.0}],"enabled":false,"id":4,"kind":"sticker",)"
      R"("locked":true,"muted":false,"name":"Shapes"}]})";
  EXPECT_EQ(project_json(project_view(small_project())).dump(), expected);
}

TEST(ProjectView, EmptyProjectHasNoMarkersOrCanvas) {
  const Project p = Project::new_("Empty", {24, 1});
  EXPECT_EQ(
      project_json(project_view(p)).dump(),
      R"({"duration_seconds":0.0,"frame_rate_fps":24.0,"media":[],"name":"Empty","tracks":[]})");
}

TEST(ProjectView, DefaultsAreLeftOut) {
  Project p = Project::new_("P", kRate);
  p.timeline.add_track(track(1, TrackKind::Sticker, "S"));
  Clip a = clip(1, Generator{Generator::SolidColor{}}, 0, 30);
  a.speed = {2, 2};  // not reduced, still 1
  a.volume = Param::keyframed({{0, 0.5f, {}}, {10, 1.0f, {}}});
  a.fade_out = 0;
  a.speed_curve = Param::constant(2.0f);
  a.preserve_pitch = false;
  a.reversed = true;
  place(p, 1, a);
  const auto json = clip_json(project_view(p).tracks.at(0).clips.at(0));
  EXPECT_EQ(
      json.dump(),
      R"({"content":"solid","duration_frames":30,"duration_seconds":1.0,"id":1,"pitch_follows_speed":true,)"
      R"("reversed":true,"rgba":[255,255,255,255],"speed_ramp":true,"start_frames":0,"start_seconds":0.0})");
}

// The detected beats reach the model where they fall on the timeline, those
// of the clip's own range only: it could detect them and not see them, so a
// cut on the beats was a guess.
TEST(ProjectView, BeatsAreTheirGridOnTheTimeline) {
  Project p = Project::new_("P", kRate);
  p.insert_media(
      MediaSource{MediaId{3}, "/m/song.wav", 0, 0, {1000, 1}, at(20000, {1000, 1}), true, false});
  p.timeline.add_track(track(1, TrackKind::Audio, "Music"));
  // Ten seconds of the song from its second second, on the timeline from 1 s.
  Clip song = clip(1, media(3, {1000, 1}, 1000, 10000), 30, 300);
  for (std::int64_t b = 0; b <= 15000; b += 500) song.beats.push_back(b);
  place(p, 1, song);
  place(p, 1, clip(2, media(3, {1000, 1}, 0, 1000), 400, 30));
  const auto view = project_view(p);
  EXPECT_EQ(clip_json(view.tracks.at(0).clips.at(0)).at("beats").dump(),
            R"({"count":20,"every_seconds":0.5,"first_seconds":1.0})");
  EXPECT_FALSE(clip_json(view.tracks.at(0).clips.at(1)).contains("beats"));
}

TEST(ProjectView, KeyframedEffectParamShowsItsValueAtTickZero) {
  EffectInstance glitch{"glitch", {}};
  EffectInstance blur{"gaussian_blur",
                      {{"radius", Param::keyframed({{10, 20.0f, {}}, {20, 30.0f, {}}})},
                       {"not_a_param", Param::constant(1.0f)}}};
  const std::vector<EffectInstance> chain{glitch, blur};
  const auto views = effect_views(chain);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(effect_json(views[0]).dump(),
            R"({"effect":"glitch","params":{"amount":0.5,"seed":0.0}})");
  EXPECT_EQ(effect_json(views[1]).dump(), R"({"effect":"gaussian_blur","params":{"radius":20.0}})");
}

TEST(ProjectView, SelectionWritesInAndOutOnlyWhenSet) {
  EXPECT_EQ(selection_json(SelectionView{{3, 1}, 2.5, std::nullopt, std::nullopt}).dump(),
            R"({"playhead_seconds":2.5,"selected_clips":[3,1]})");
  EXPECT_EQ(
      selection_json(SelectionView{{}, 0.0, 1.0, std::nan("")}).dump(),
      R"({"in_point_seconds":1.0,"out_point_seconds":null,"playhead_seconds":0.0,"selected_clips":[]})");
}

}  // namespace
}  // namespace tarvane::ai::validate

namespace tarvane::ai::validate {
namespace {

// A 30 fps project with track V1 and media 3, a 1080p file of `frames`
// frames at 30 fps whose shots are `shots`.
models::Project broll_project(std::int64_t frames, const std::vector<models::Shot>& shots) {
  using namespace models;
  const Rational rate{30, 1};
  Project p = Project::new_("Shots", rate);
  MediaSource m{MediaId{3}, "/m/broll.mp4", 1920, 1080, rate, {frames, rate}, false, false};
  m.analysis = with_shots({}, {}, shots);
  p.insert_media(m);
  Track v;
  v.id = TrackId{1};
  v.kind = TrackKind::Video;
  v.name = "V1";
  p.timeline.add_track(v);
  return p;
}

// Two 30-shot clips of one file: the description carries 24 shots of the first and
// the rest of the budget of the second, each saying how many more get_shots has.
TEST(ProjectView, ShotsAreDescribedWithinTheirBudget) {
  using namespace models;
  const Rational rate{30, 1};
  std::vector<Shot> shots;
  for (int i = 0; i < 30; ++i)
    shots.push_back(Shot{30 * i, 30 * (i + 1), 0.5f, 0.25f, i == 1 ? "a red mug" : ""});
  Project p = broll_project(900, shots);
  for (std::uint64_t c = 0; c < 6; ++c) {
    Clip clip;
    clip.id = ClipId{10 + c};
    clip.content = ClipSource::Media{MediaId{3}, TimeRange{{0, rate}, {900, rate}}};
    clip.timeline = TimeRange{{static_cast<std::int64_t>(900 * c), rate}, {900, rate}};
    ASSERT_TRUE(p.timeline.place_clip(TrackId{1}, clip));
  }
  const ProjectView view = project_view(p);
  ASSERT_EQ(view.tracks[0].clips[0].shots.size(), 30U);
  const nlohmann::json j = project_json(view);
  const auto& clips = j["tracks"][0]["clips"];
  std::size_t described = 0;
  for (std::size_t c = 0; c < 6; ++c) {
    const std::size_t shown = clips[c].contains("shots") ? clips[c]["shots"].size() : 0;
    EXPECT_LE(shown, kDescribedShotsPerClip);
    EXPECT_EQ(clips[c].value("more_shots", std::size_t{0}), 30 - shown) << c;
    described += shown;
  }
  EXPECT_EQ(described, kDescribedShots);
  EXPECT_EQ(clips[0]["shots"][1].dump(),
            R"({"description":"a red mug","end":2.0,"end_frames":60,"sharpness":0.25,"source_end":2.0,)"
            R"("source_start":1.0,"start":1.0,"start_frames":30,"steadiness":0.5})");
}

// A clip whose range counts at a finer rate than its footage's (as a cut on a
// timeline of another rate leaves it) names its shots where they play.
TEST(ProjectView, ShotsOfAClipCountedAtAFinerRateAreWhereTheFootageChanges) {
  using namespace models;
  const Rational rate{30, 1};
  const Rational fine{120, 1};
  Project p =
      broll_project(180, {Shot{0, 60, 0.5f, 0.25f, ""}, Shot{60, 180, 0.5f, 0.25f, "a red mug"}});
  Clip clip;
  clip.id = ClipId{10};
  clip.content = ClipSource::Media{MediaId{3}, TimeRange{{120, fine}, {480, fine}}};
  clip.timeline = TimeRange{{0, rate}, {120, rate}};
  ASSERT_TRUE(p.timeline.place_clip(TrackId{1}, clip));
  const ProjectView view = project_view(p);
  const auto& seen = view.tracks[0].clips[0].shots;
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[1].start_frames, 30);
  EXPECT_EQ(seen[1].description, "a red mug");
  EXPECT_DOUBLE_EQ(seen[1].source_start_seconds, 2.0);
  EXPECT_DOUBLE_EQ(seen[0].source_end_seconds, 2.0);
}

}  // namespace
}  // namespace tarvane::ai::validate
