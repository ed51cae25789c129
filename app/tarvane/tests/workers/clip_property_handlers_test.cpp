// Clip-property handlers against the real engine: speed, pitch and ramps
// (linked edits), volume and fades, noise reduction, ducking, beats, crop,
// effects and transitions.

#include <cmath>
#include <cstdlib>
#include <limits>

#include "worker_fixture.hpp"
#include "workers/speed_commands.hpp"

namespace tarvane::workers::test {
namespace {

using models::ClipId;
using models::TrackKind;
using support::LogCapture;
using Level = spdlog::level::level_enum;

constexpr std::string_view kTarget = "tarvane_ui::preview_worker";

// The record whose message contains `text`, or nullptr.
std::optional<support::LogRecord> find_line(const LogCapture& logs, std::string_view text) {
  // The first match wins and the record is returned by value. Records from another target are
  // passed over even if their text matches, and no match gives an empty optional, which the tests
  // check before reading it.
  for (const auto& r : logs.records()) {
    if (r.target == kTarget && r.message.find(text) != std::string::npos) return r;
  }
  return std::nullopt;
}

// The helpers set the scene through the engine directly and not through run(), so they post
// nothing to the window. Tests can therefore expect exactly one projection after their first
// command without clearing the poster. They do add undo steps, which is why the depth is read
// after the setup.
class ClipPropertyTest : public WorkerTest {
 protected:
  ClipId add_text(models::TrackId track, std::int64_t start, std::int64_t duration) {
    auto out = engine->apply(engine::act::AddGenerated{
        track, models::Generator::Text{"caption", {}}, {t(start), t(duration)}});
    EXPECT_TRUE(out.has_value());
    // A refused edit fails the test but doesn't stop it; the caller gets an empty id.
    return out ? ClipId{out->change()->id} : ClipId{};
  }
  void link(ClipId a, ClipId b) {
    // ASSERT here only leaves this helper. The test that called it is marked as failed and carries
    // on.
    ASSERT_TRUE(engine->apply(engine::act::LinkClips{{a, b}}).has_value());
  }

  // A WAV file made by the ffmpeg tool from an expression in t.
  std::filesystem::path make_audio(const std::string& name, const std::string& expr, int seconds) {
    const auto path = dir_ / name;
    // The expression goes inside double quotes for the shell, so callers wrap it in single quotes
    // of its own, which keep ffmpeg from reading its commas as filter separators. The single
    // channel is written out as stereo 16-bit WAV. The path is returned even if ffmpeg failed,
    // after the expectation has reported it.
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i \"aevalsrc=" + expr +
        ":s=22050:d=" + std::to_string(seconds) + "\" -ac 2 -c:a pcm_s16le '" + path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  // Imports the file and places all of it on `track` at `start`.
  ClipId place(const std::filesystem::path& file, models::TrackId track, std::int64_t start) {
    auto imported = engine->apply(engine::act::Project{engine::act::Import{file.string()}});
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message());
    if (!imported) return {};
    const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
    const auto* media = engine->project().media(media_id);
    auto out = engine->apply(
        engine::act::AddClip{track, media_id, {{0, media->frame_rate}, media->duration}, t(start)});
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return out ? ClipId{out->change()->id} : ClipId{};
  }
  void set_duck_source(models::TrackId track) {
    ASSERT_TRUE(engine->apply(engine::act::SetTrackDuckSource{track, true}).has_value());
  }
};

TEST_F(ClipPropertyTest, RefusalsAreLoggedAtTheirLevelAndChangeNothing) {
  const auto video = add_track();
  const auto plain = add_clip(video, add_media(3000, true), 0, 10);
  // This clip carries a three-point ramp and no effect, while the plain clip gets an effect and no
  // ramp. The cases below need both: on the ramp, index 3 is the first one past the end, and on
  // the plain clip index 0 is already out of range.
  const auto ramped = add_clip(video, add_media(3000, true), 20, 10);
  ASSERT_TRUE(engine->apply(engine::act::SetSpeedCurve{ramped, models::speed_curve_preset("hero")})
                  .has_value());
  const auto text = add_text(add_track(TrackKind::Text), 0, 10);
  ASSERT_TRUE(engine->apply(engine::act::AddEffect{plain, "gaussian_blur"}).has_value());

  struct Case {
    PreviewCommand command;
    std::string line;
    Level level;
  };
  const std::string p = id(plain);
  const std::string r = id(ramped);
  // These commands are stopped before any edit is made. An unreadable id is an error, while a
  // wrong index or a speed that isn't finite is a warning. The level for an unknown clip differs
  // by command: an error for a ramp point, a warning for volume and for ducking. Parameter names
  // are matched by case, so "Radius" is unknown although "radius" exists.
  std::vector<Case> cases{
      {cmd::SetClipSpeed{"-15", 2, 1, false}, "set-clip-speed ignored: unparsable clip id clip=-15",
       Level::err},
      {cmd::SetClipPitch{"+", false}, "set-clip-pitch ignored: unparsable clip id clip=+",
       Level::err},
      {cmd::SetSpeedCurve{"15a", std::nullopt},
       "set-speed-curve ignored: unparsable clip id clip=15a", Level::err},
      {cmd::SetDenoise{"", true}, "set-denoise ignored: unparsable clip id", Level::err},
      {cmd::SetSpeedCurvePoint{"x", 0, 2.0f},
       "set-speed-curve-point ignored: unparsable clip id clip=x", Level::err},
      {cmd::SetSpeedCurvePoint{"999", 0, 2.0f},
       "set-speed-curve-point ignored: unknown clip clip_id=999", Level::err},
      {cmd::SetSpeedCurvePoint{p, 0, 2.0f},
       "set-speed-curve-point ignored: index out of range clip_id=" + p, Level::warn},
      {cmd::SetSpeedCurvePoint{r, 3, 2.0f},
       "set-speed-curve-point ignored: index out of range clip_id=" + r + " index=3", Level::warn},
      {cmd::SetSpeedCurvePoint{r, 0, std::numeric_limits<float>::infinity()},
       "set-speed-curve-point ignored: speed not finite", Level::warn},
      {cmd::SetClipAudio{"a", 1.0f, 0, 0}, "set-clip-audio ignored: unparsable clip id clip=a",
       Level::err},
      {cmd::SetClipAudio{id(text), 1.0f, 0, 0},
       "set-clip-audio ignored: no audible clip to adjust clip_id=" + id(text), Level::warn},
      {cmd::SetClipAudio{"999", 1.0f, 0, 0},
       "set-clip-audio ignored: no audible clip to adjust clip_id=999", Level::warn},
      {cmd::DuckUnderVoice{"m"}, "duck-under-voice ignored: unparsable clip id clip=m", Level::err},
      {cmd::DuckUnderVoice{"999"}, "duck-under-voice ignored: unknown clip music_id=999",
       Level::warn},
      {cmd::DetectBeats{"?"}, "detect-beats ignored: unparsable clip id clip=?", Level::err},
      {cmd::ClearBeats{"?"}, "clear-beats ignored: unparsable clip id clip=?", Level::err},
      {cmd::SetClipCrop{"c", {}, true, false}, "set-clip-crop ignored: unparsable clip id clip=c",
       Level::err},
      {cmd::AddEffect{"c", "vignette"}, "add-effect ignored: unparsable clip id clip=c",
       Level::err},
      {cmd::RemoveEffect{"c", 0}, "remove-effect ignored: unparsable clip id clip=c", Level::err},
      {cmd::SetEffectParam{"c", "radius", 0, 1.0f},
       "set-effect-param ignored: unparsable clip id clip=c", Level::err},
      {cmd::SetEffectParam{p, "Radius", 0, 1.0f},
       "set-effect-param ignored: unknown param clip_id=" + p + " index=0 param=Radius",
       Level::err},
      {cmd::SetEffectParam{p, "radius", 1, 1.0f}, "set-effect-param ignored: unknown param",
       Level::err},
      {cmd::SetEffectParam{id(ramped), "radius", 0, 1.0f},
       "set-effect-param ignored: unknown param", Level::err},
      {cmd::AddTransition{"c", "crossfade"}, "add-transition ignored: unparsable clip id clip=c",
       Level::err},
      {cmd::RemoveTransition{"c"}, "remove-transition ignored: unparsable clip id clip=c",
       Level::err},
      {cmd::SetTransitionDuration{"c", 5}, "set-transition ignored: unparsable clip id clip=c",
       Level::err},
  };
  const auto before = engine->project();
  const auto depth = undo_depth();
  for (auto& c : cases) {
    // The poster and the log start empty for each case, so neither a message nor a line left by an
    // earlier command can satisfy this one.
    poster->clear();
    LogCapture logs;
    run(std::move(c.command));
    const auto line = find_line(logs, c.line);
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(line->level, c.level) << c.line;
    // Nothing is published here because no edit was tried. That is the difference from a refusal
    // by the engine, which the next test covers.
    EXPECT_EQ(poster->count<post::Projection>(), 0u) << c.line;
  }
  EXPECT_EQ(engine->project(), before);
  EXPECT_EQ(undo_depth(), depth);
}

// Every edit the engine refuses is logged, the project is published again
// (so every control shows the clip's real values) and the window is told in
// words what was asked and what stood in the way.
TEST_F(ClipPropertyTest, EngineRefusalsAreLoggedPublishedAgainAndSaidInTheWindow) {
  const auto video = add_track();
  // The two clips leave a gap from 10 to 20. The transition case depends on it: the clip has to
  // meet no neighbour.
  const auto a = add_clip(video, add_media(3000, true), 0, 10);
  const auto b = add_clip(video, add_media(3000, true), 20, 10);
  const auto text = add_text(add_track(TrackKind::Text), 0, 10);
  // The only audio track in the project, and not marked as a duck source, so the ducking case
  // finds no voice.
  const auto lone_music = add_clip(add_track(TrackKind::Audio), add_media(3000, true), 0, 10);
  struct Case {
    PreviewCommand command;
    std::string line;
    std::string said;
  };
  // Most values are picked to break one rule. The crop starts at 0.5 and is 0.9 wide, so it ends
  // at 1.4, outside the frame; the keyframe at tick 40 lies past the end of a 10-tick clip; clip
  // 999 does not exist; and the caption has neither speed nor sound to change.
  std::vector<Case> cases{
      {cmd::SetClipSpeed{id(text), 2, 1, false}, "set clip speed failed: ", "Couldn't change the clip's speed: "},
      {cmd::SetClipSpeed{id(a), 0, 1, false}, "set clip speed failed: ", "Couldn't change the clip's speed: "},
      {cmd::SetClipPitch{id(text), false}, "set clip pitch failed: ", "Couldn't change the clip's pitch: "},
      {cmd::SetSpeedCurve{"999", models::speed_curve_preset("hero")}, "set speed curve failed: ",
       "Couldn't change the clip's speed ramp: "},
      {cmd::SetDenoise{id(text), true}, "set denoise failed: ", "Couldn't change the clip's noise reduction: "},
      {cmd::SetClipAudio{id(a), 20.0f, 0, 0}, "set clip audio failed: ",
       "Couldn't change the clip's volume and fades: "},
      {cmd::DuckUnderVoice{id(lone_music)}, "duck-under-voice: no voice-lane clips overlap the selected music",
       "Couldn't duck the music under the voice: no clip on a voice track plays at the same time."},
      {cmd::DetectBeats{id(text)}, "detect beats failed: ", "Couldn't detect the beats: "},
      {cmd::ClearBeats{"999"}, "clear beats failed: ", "Couldn't clear the beats: "},
      {cmd::SetClipCrop{id(a), {0.5f, 0.0f, 0.9f, 1.0f}, true, true}, "set clip crop failed: ",
       "Couldn't crop the clip: crop: kept region must lie inside the frame."},
      {cmd::AddEffect{id(a), "blur"}, "add effect failed: ", "Couldn't add the effect: "},
      {cmd::RemoveEffect{id(a), 0}, "remove effect failed: ", "Couldn't remove the effect: "},
      {cmd::RemoveEffect{id(a), -1}, "remove effect failed: ", "Couldn't remove the effect: "},
      {cmd::AddTransition{id(a), "crossfade"}, "add transition failed: ",
       "Couldn't add the transition: the selected clip meets no other clip on its track."},
      {cmd::RemoveTransition{id(b)}, "remove transition failed: ", "Couldn't remove the transition: "},
      {cmd::SetTransitionDuration{id(a), 5}, "set transition failed: ", "Couldn't change the transition's length: "},
      {cmd::SetParamKeyframe{id(a), models::ClipParam::scale(), 40, models::ParamValue::scalar(2.0f), {}},
       "set param keyframe failed: ", "Couldn't set the keyframe: "},
  };
  const auto before = engine->project();
  const auto depth = undo_depth();
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    poster->clear();
    LogCapture logs;
    run(std::move(c.command));
    const auto line = find_line(logs, c.line);
    ASSERT_TRUE(line.has_value());
    // The level may be a warning or an error, as the two kinds of refusal in this table need not
    // agree on it. spdlog orders its levels by weight, so the comparison accepts both.
    EXPECT_GE(line->level, Level::warn);
    EXPECT_EQ(poster->count<post::Projection>(), 1u);
    const auto said = poster->all<post::EditRefused>();
    // One sentence per refusal. Only its beginning is compared where the rest is the engine's own
    // reason.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said.front().message.starts_with(c.said)) << said.front().message;
  }
  EXPECT_EQ(engine->project(), before);
  EXPECT_EQ(undo_depth(), depth);
}

TEST_F(ClipPropertyTest, SpeedFollowsTheLinkageFlagAsOneUndoStep) {
  const auto v = add_clip(add_track(), add_media(3000, true), 0, 10);
  const auto au = add_clip(add_track(TrackKind::Audio), add_media(3000, true), 0, 10);
  link(v, au);
  const auto depth = undo_depth();
  LogCapture logs;
  // A leading plus sign is accepted in an id, whereas "+" alone and "-15" are refused in the test
  // above. The last flag is the reversal, and it has to reach the linked sound along with the
  // speed.
  run(cmd::SetClipSpeed{"+" + id(v), 2, 1, true});
  EXPECT_TRUE(logs.contains("retimed clip clip_id=" + id(v) + " num=2 den=1 reversed=true clips=2",
                            kTarget));
  EXPECT_EQ(clip(v).speed, (models::Rational{2, 1}));
  EXPECT_EQ(clip(au).speed, (models::Rational{2, 1}));
  EXPECT_TRUE(clip(au).reversed);
  // Two clips change but one step is added, so the single undo below takes both back.
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(clip(v).speed, (models::Rational{1, 1}));
  EXPECT_EQ(clip(au).speed, (models::Rational{1, 1}));

  // With linkage off, a command touches only the clip it names, and the log's clips=1 says so,
  // though the two are still linked in the project.
  state.linkage = false;
  run(cmd::SetClipPitch{id(au), false});
  EXPECT_TRUE(
      logs.contains("set clip pitch clip_id=" + id(au) + " preserve=false clips=1", kTarget));
  EXPECT_FALSE(clip(au).preserve_pitch);
  EXPECT_TRUE(clip(v).preserve_pitch);
  run(cmd::SetDenoise{id(v), true});
  EXPECT_TRUE(logs.contains("set denoise clip_id=" + id(v) + " denoise=true clips=1", kTarget));
  EXPECT_TRUE(clip(v).denoise);
  EXPECT_FALSE(clip(au).denoise);
}

// V1 (the main lane) holds v1 | v2 with a crossfade between them, A1 their
// linked sound a1 | a2.
TEST_F(ClipPropertyTest, ARetimeOnTheMagneticMainLaneKeepsItPackedInOneUndoStep) {
  const auto main = add_track();
  const auto sound = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  const auto v1 = add_clip(main, media, 0, 60);
  const auto v2 = add_clip(main, media, 60, 60);
  const auto a1 = add_clip(sound, media, 0, 60);
  const auto a2 = add_clip(sound, media, 60, 60);
  link(v1, a1);
  link(v2, a2);
  ASSERT_TRUE(engine->apply(engine::act::AddTransition{v1, "crossfade"}).has_value());
  const auto ramped = [](const char* preset) {
    // The expected length is the clip's 60 ticks divided by the ramp's mean speed, rounded to the
    // nearest tick. With a mean near 1.1, "ramp_up" comes to about 55. Taking the mean from the
    // model keeps the test right if a preset is changed.
    return std::llround(60 / models::speed_curve_integral(*models::speed_curve_preset(preset), 1.0));
  };
  const struct {
    const char* edit;
    PreviewCommand command;
    std::int64_t length;
  } cases[] = {
      {"0.5x", cmd::SetClipSpeed{id(v1), 1, 2, false}, 120},
      {"2x", cmd::SetClipSpeed{id(v1), 2, 1, false}, 30},
      {"hero ramp", *make_set_speed_curve(id(v1), "hero"), ramped("hero")},
      {"ramp up", *make_set_speed_curve(id(v1), "ramp_up"), ramped("ramp_up")},
  };
  // Each round ends by undoing its edit and comparing the whole project with the copy taken at its
  // start, so every case begins from the same two 60-tick clips with a crossfade between them.
  for (const auto& k : cases) {
    const auto before = engine->project();
    const auto depth = undo_depth();
    run(k.command);
    EXPECT_EQ(span(v1), std::pair(std::int64_t{0}, k.length)) << k.edit;
    EXPECT_EQ(span(a1), std::pair(std::int64_t{0}, k.length)) << k.edit;
    // The following clip moves by exactly the change in length and keeps its own 60 ticks: at 0.5x
    // it goes from 60-120 to 120-180, and at 2x to 30-90.
    EXPECT_EQ(span(v2), std::pair(k.length, k.length + 60)) << k.edit;
    EXPECT_EQ(span(a2), std::pair(k.length, k.length + 60)) << k.edit;
    // Every sound stays on its track: the next one meets the retimed clip's
    // own sound at its new length, never at its old one.
    EXPECT_EQ(engine->project().timeline.track_of_clip(a2), sound) << k.edit;
    // A count of two shows that no extra track was made to hold a sound that didn't fit.
    EXPECT_EQ(engine->project().timeline.order.size(), 2u) << k.edit;
    // The crossfade hangs on the left clip, so it has to survive while that clip changes length
    // and the right one moves.
    EXPECT_NE(engine->project().timeline.track(main)->transition_after(v1), nullptr) << k.edit;
    EXPECT_EQ(undo_depth(), depth + 1) << k.edit;
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project(), before) << k.edit;
  }

  // With the magnet off, and off the main lane, the clips after it stay: a
  // retime into one is refused with a sentence naming it.
  const auto upper = add_track();
  const auto w1 = add_clip(upper, media, 0, 60);
  add_clip(upper, media, 60, 60);
  // 60 ticks are 2.5 s in this fixture, about 24 ticks a second. At half speed the clip becomes
  // 120 ticks, or 5 s, and would run into the clip that starts at tick 60. Both lanes use the same
  // media and positions, so one sentence fits both cases.
  const std::string in_the_way = "at this speed the clip would be 5 s long and run into \"media" +
                                 id(media) + ".mp4\" at 2.5 s on track";
  // The two pairs show that both conditions are needed for the ripple: the main lane with the
  // magnet off is refused, and so is another lane with the magnet on.
  for (const auto& [magnet, target] : {std::pair{false, v1}, std::pair{true, w1}}) {
    state.magnet = magnet;
    const auto before = engine->project();
    LogCapture logs;
    run(cmd::SetClipSpeed{id(target), 1, 2, false});
    EXPECT_TRUE(logs.contains("set clip speed failed: " + in_the_way, kTarget)) << magnet;
    EXPECT_EQ(engine->project(), before) << magnet;
  }
}

// v1 and its sound a1 on V1 and A1, each with a clip right after it: the
// next answer's picture v2 and sound a2, linked with a second sound b2 on a
// locked track. Slowed to 0.5x, v1 and a1 are refused in either order they
// are retimed in, and the words say why the first order is: the clip asked
// for, and with the magnet on its ripple, which would move b2.
TEST_F(ClipPropertyTest, ARefusedLinkedRetimeSaysWhatStopsTheClipAskedFor) {
  const auto lane = add_track();
  const auto sound = add_track(TrackKind::Audio);
  const auto locked = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  // The picture and the sound that follow use different media, so the file name in the message
  // tells which neighbour was hit. Naming the picture shows that the reason comes from the clip
  // asked for, not from its linked sound, which would run into the other file.
  const auto next_picture = add_media(3000, true);
  const auto next_sound = add_media(3000, true);
  const auto v1 = add_clip(lane, media, 0, 60);
  link(v1, add_clip(sound, media, 0, 60));
  ASSERT_TRUE(engine
                  ->apply(engine::act::LinkClips{{add_clip(lane, next_picture, 60, 60),
                                                  add_clip(sound, next_sound, 60, 60),
                                                  add_clip(locked, next_sound, 60, 60)}})
                  .has_value());
  // The track is locked only after its clip has been placed and linked, so the lock meets nothing
  // but the ripple that would move that clip.
  run(cmd::SetTrackFlag{id(locked), true, cmd::TrackFlag::Locked});
  const struct {
    bool magnet;
    std::string said;
  } cases[] = {
      {false,
       "Couldn't change the clip's speed: at this speed the clip would be 5 s long and run into "
       "\"media" +
           id(next_picture) + ".mp4\" at 2.5 s on track."},
      {true,
       "Couldn't change the clip's speed: a linked sound is on track track, which is locked; "
       "unlock it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magnet ? "magnet on" : "magnet off");
    state.magnet = c.magnet;
    poster->clear();
    const auto before = engine->project();
    const auto depth = undo_depth();
    run(cmd::SetClipSpeed{id(v1), 1, 2, false});
    ASSERT_EQ(poster->count<post::EditRefused>(), 1u);
    // The whole sentence is compared here, not just its beginning, because which reason is given
    // is the point of the test.
    EXPECT_EQ(poster->all<post::EditRefused>().front().message, c.said);
    EXPECT_EQ(engine->project(), before);
    EXPECT_EQ(undo_depth(), depth);
  }
}

TEST_F(ClipPropertyTest, AFailingLaterTargetUndoesTheEarlierOnes) {
  // The media clip is on the first track, so it is changed before the engine
  // refuses its linked caption.
  const auto v = add_clip(add_track(), add_media(3000, true), 0, 10);
  const auto text = add_text(add_track(TrackKind::Text), 0, 10);
  link(v, text);
  // The order of the group is what the test rests on. If the caption came first it would be
  // refused before anything had changed, and the test would pass without showing that an earlier
  // change is taken back.
  ASSERT_EQ(link_group(*engine, v), (std::vector<ClipId>{v, text}));
  const auto before = engine->project();
  const auto depth = undo_depth();
  LogCapture logs;
  run(cmd::SetClipSpeed{id(v), 3, 2, false});
  const auto line = find_line(logs, "set clip speed failed: ");
  ASSERT_TRUE(line.has_value());
  // The log names the clip that was refused, the caption, and not the media clip the command asked
  // for.
  EXPECT_TRUE(line->message.ends_with("clip_id=" + id(text))) << line->message;
  EXPECT_EQ(engine->project(), before);
  // Taking back the first clip's change must leave no undo step behind; otherwise the user could
  // undo an edit that never took effect.
  EXPECT_EQ(undo_depth(), depth);
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
}

TEST_F(ClipPropertyTest, APointEditOnAPartOfACutRampKeepsItsKeysWhereTheyWere) {
  // Montage over 240 ticks cut at 77: the right part counts its keys in 163
  // parts of itself; the edit of its slow key keeps that count.
  const auto v = add_clip(add_track(), add_media(3000, true), 0, 300);
  run(*make_set_speed_curve(id(v), "montage"));
  // 300 ticks of source come to 240 on the timeline, a mean speed of 1.25. Cutting at 77 leaves
  // the right part 240 - 77 = 163 ticks, the span checked below.
  ASSERT_EQ(clip(v).timeline.duration.value, 240);
  auto right = engine->apply(engine::act::SplitClip{v, t(77)});
  ASSERT_TRUE(right.has_value());
  const models::ClipId part{right->change()->id};
  // A copy taken before the edit, as the later checks compare the clip's old length with its new
  // one.
  const models::Clip before = clip(part);
  ASSERT_EQ(before.speed_curve_span, 163);
  run(*make_set_speed_curve_point(id(part), 1, 1.0f));
  const models::Clip& after = clip(part);
  EXPECT_EQ(after.speed_curve_span, 163);
  ASSERT_EQ(after.speed_curve.keyframes()->size(), 3u);
  // The edited key stays at 43 of 163. If the edit had stretched the keys over a different span,
  // this position would have changed although only the speed was asked for.
  EXPECT_EQ((*after.speed_curve.keyframes())[1].t, 43);
  EXPECT_FLOAT_EQ((*after.speed_curve.keyframes())[1].v, 1.0f);
  // Faster in its middle, the part is shorter: its length follows the curve
  // as its own keys place it.
  EXPECT_LT(after.timeline.duration.value, before.timeline.duration.value);
}

TEST_F(ClipPropertyTest, RampPresetsAndPointEdits) {
  const auto v = add_clip(add_track(), add_media(3000, true), 0, 10);
  LogCapture logs;
  // Spaces and tabs around a preset name are ignored, but its case isn't: "Hero" is refused
  // further down.
  auto hero = make_set_speed_curve(id(v), " hero\t");
  ASSERT_TRUE(hero.has_value());
  run(*hero);
  EXPECT_EQ(clip(v).speed_curve, *models::speed_curve_preset("hero"));
  EXPECT_TRUE(logs.contains("set speed ramp clip_id=" + id(v) + " points=3 clips=1", kTarget));

  const auto keys_before = *clip(v).speed_curve.keyframes();
  // Point speeds are held between 0.05 and 100 rather than refused: 0.01 is raised to 0.05 and 250
  // lowered to 100. Only a speed that isn't finite is turned away.
  run(*make_set_speed_curve_point(id(v), 1, 0.01f));
  run(*make_set_speed_curve_point(id(v), 2, 250.0f));
  const auto& keys = *clip(v).speed_curve.keyframes();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_FLOAT_EQ(keys[1].v, 0.05f);
  EXPECT_FLOAT_EQ(keys[2].v, 100.0f);
  // An edit of one point changes its speed only. The times and easings of all three points stay as
  // they were, and so does the speed of the point that wasn't touched.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(keys[i].t, keys_before[i].t);
    EXPECT_EQ(keys[i].e, keys_before[i].e);
  }
  EXPECT_FLOAT_EQ(keys[0].v, keys_before[0].v);

  for (const std::string_view none : {"none", "normal", "  "}) {
    auto cleared = make_set_speed_curve(id(v), none);
    ASSERT_TRUE(cleared.has_value()) << none;
    // "none", "normal" and a blank name still make a command, one without points, which removes
    // the ramp. An empty result from make_set_speed_curve means something else: the name was not
    // understood and there is nothing to run.
    EXPECT_FALSE(cleared->points.has_value()) << none;
  }
  run(*make_set_speed_curve(id(v), ""));
  EXPECT_TRUE(clip(v).has_no_ramp());
  EXPECT_TRUE(logs.contains("set speed ramp clip_id=" + id(v) + " points=0 clips=1", kTarget));

  EXPECT_FALSE(make_set_speed_curve(id(v), "Hero").has_value());
  const auto unknown = find_line(logs, "set-speed-curve ignored: unknown preset preset=Hero");
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(unknown->level, Level::warn);
  // A negative index is refused while the command is being made, since no clip is needed to see it
  // is wrong. An index past the last point is found only when the command runs and the clip's ramp
  // is known.
  EXPECT_FALSE(make_set_speed_curve_point(id(v), -1, 2.0f).has_value());
  const auto negative = find_line(logs, "set-speed-curve-point ignored: negative index index=-1");
  ASSERT_TRUE(negative.has_value());
  EXPECT_EQ(negative->level, Level::warn);
}

TEST(FadeTicks, RoundHalvesAwayFromZeroAndNeverGoNegative) {
  struct Case {
    float seconds;
    models::Rational rate;
    std::int64_t ticks;
  };
  // Seconds times the rate, rounded to whole ticks: 0.5 s at 30000/1001 is 14.985, so 15. The 0.05
  // row lands just above a half because of how the float is stored. Negative values and NaN give
  // no fade, and infinity becomes the largest tick count instead of overflowing.
  std::vector<Case> cases{
      {0.5f, {30, 1}, 15},
      {0.5f, {30000, 1001}, 15},
      {0.05f, {30, 1}, 2},  // 1.5000000745 ticks
      {-0.5f, {30, 1}, 0},
      {std::numeric_limits<float>::quiet_NaN(), {30, 1}, 0},
      {std::numeric_limits<float>::infinity(), {30, 1}, std::numeric_limits<std::int64_t>::max()},
      {0.0f, {24, 1}, 0},
  };
  for (const auto& c : cases) {
    const auto time = fade_ticks(c.seconds, c.rate);
    EXPECT_EQ(time.value, c.ticks) << c.seconds;
    // The result keeps the rate it was given unreduced, so it can be used directly with other
    // times on that timeline.
    EXPECT_EQ(time.rate, c.rate);
  }
}

TEST_F(ClipPropertyTest, VolumeAndFadesFollowTheSound) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto v = add_clip(video, add_media(3000, true), 0, 60);
  const auto au = add_clip(audio, add_media(3000, true), 0, 60);
  // A clip with no linked sound, so volume and fades set on it are its own.
  const auto lone = add_clip(video, add_media(3000, true), 100, 60);
  link(v, au);
  // About 24 in this fixture, so fades of 0.5 s and 0.25 s come to 12 and 6 ticks.
  const double tps = static_cast<double>(rate().num) / rate().den;

  LogCapture logs;
  const auto depth = undo_depth();
  run(cmd::SetClipAudio{id(v), 0.5f, 0.5f, 0.25f});
  EXPECT_TRUE(logs.contains(
      "set clip audio clip_id=" + id(v) + " volume=Some(0.5) fade_in_s=0.5 fade_out_s=0.25 clips=1",
      kTarget));
  EXPECT_EQ(undo_depth(), depth + 1);
  // The command names the picture, but the change goes to its linked sound. The picture keeps
  // volume 1.0 and no fade, or the same sound would be adjusted in two places.
  EXPECT_EQ(clip(au).volume, models::Param::constant(0.5f));
  EXPECT_EQ(clip(au).fade_in, std::llround(0.5 * tps));
  EXPECT_EQ(clip(au).fade_out, std::llround(0.25 * tps));
  EXPECT_EQ(clip(v).volume, models::Param::constant(1.0f));
  EXPECT_EQ(clip(v).fade_in, 0);

  // The audio clip itself, whether or not linkage is on; no volume keeps it.
  state.linkage = false;
  // An empty volume means "leave it as it is", not silence, so the 0.5 set earlier has to remain
  // while both fades are cleared.
  run(cmd::SetClipAudio{id(au), std::nullopt, 0.0f, 0.0f});
  EXPECT_TRUE(logs.contains("volume=None fade_in_s=0 fade_out_s=0 clips=1", kTarget));
  EXPECT_EQ(clip(au).volume, models::Param::constant(0.5f));
  EXPECT_EQ(clip(au).fade_in, 0);
  EXPECT_EQ(clip(au).fade_out, 0);

  // A negative fade is taken as none and doesn't cause a refusal; the volume in the same command
  // still applies.
  run(cmd::SetClipAudio{id(lone), 2.0f, -1.0f, 0.0f});
  EXPECT_TRUE(logs.contains("set clip audio clip_id=" + id(lone) + " volume=Some(2.0)", kTarget));
  EXPECT_EQ(clip(lone).volume, models::Param::constant(2.0f));
  EXPECT_EQ(clip(lone).fade_in, 0);
  // A fade typed longer than the clip leaves what the other fade takes: the
  // two together are never longer than the clip.
  run(cmd::SetClipAudio{id(lone), std::nullopt, 1.0f, 0.0f});
  // The command before this one sets the fade that has to hold, and this one repeats it beside a
  // far too long one. A fade-in of about 24 ticks leaves 60 - 24 = 36 for the fade-out.
  run(cmd::SetClipAudio{id(lone), std::nullopt, 1.0f, 1e9f});
  EXPECT_EQ(clip(lone).fade_in, std::llround(tps));
  EXPECT_EQ(clip(lone).fade_out, 60 - std::llround(tps));
  run(cmd::SetClipAudio{id(lone), std::nullopt, 0.0f, 0.5f});
  // The same the other way round: a fade-out of about 12 ticks leaves 48 for the fade-in.
  run(cmd::SetClipAudio{id(lone), std::nullopt, 1e9f, 0.5f});
  EXPECT_EQ(clip(lone).fade_in, 60 - std::llround(0.5 * tps));
  EXPECT_EQ(clip(lone).fade_out, std::llround(0.5 * tps));
}

TEST_F(ClipPropertyTest, VoiceIsWhatOverlapsTheMusicOnOtherDuckSourceAudioTracks) {
  const auto music_track = add_track(TrackKind::Audio);
  const auto voice_track = add_track(TrackKind::Audio);
  const auto plain_audio = add_track(TrackKind::Audio);
  const auto video = add_track();
  // The music's own track and the video track are marked as duck sources too, so their clips can
  // only be left out because of where they are, not because the mark is missing.
  set_duck_source(music_track);
  set_duck_source(voice_track);
  set_duck_source(video);
  const auto media = add_media(3000, true);
  const auto music = add_clip(music_track, media, 100, 100);
  add_clip(music_track, media, 200, 50);                     // the music's own track
  const auto before = add_clip(voice_track, media, 40, 60);  // ends where the music starts
  const auto inside = add_clip(voice_track, media, 120, 10);
  // This clip runs from 190 to 220 and shares just 10 ticks with the music, which ends at 200. Any
  // overlap counts.
  const auto tail = add_clip(voice_track, media, 190, 30);
  add_clip(plain_audio, media, 100, 100);  // not a voice lane
  add_clip(video, media, 100, 100);        // not an audio track
  // Ranges that only touch don't overlap: the clip from 40 to 100 ends where the music starts and
  // isn't listed.
  EXPECT_EQ(voice_clips_under(engine->project(), music), (std::vector<ClipId>{inside, tail}));
  // Asked about the earlier voice clip, the answer is empty: the music on the other marked track
  // starts at 100, just where this clip ends. A clip id that isn't in the project also gives an
  // empty list.
  EXPECT_EQ(voice_clips_under(engine->project(), before), std::vector<ClipId>{});
  EXPECT_EQ(voice_clips_under(engine->project(), ClipId{999}), std::vector<ClipId>{});
}

TEST_F(ClipPropertyTest, MusicDucksUnderARealVoiceAndBeatsComeAndGo) {
  const auto voice_track = add_track(TrackKind::Audio);
  const auto music_track = add_track(TrackKind::Audio);
  set_duck_source(voice_track);
  // Three seconds with a tone in the middle second only, so there is silence on both sides and the
  // music's volume has to change over time.
  const auto voice = place(make_audio("voice.wav", "'if(between(t,1,2),0.5*sin(2*PI*800*t),0)'", 3),
                           voice_track, 0);
  const auto music = place(
      make_audio("music.wav", "'if(lt(mod(t,0.5),0.01),sin(2*PI*1000*t),0.1*sin(2*PI*220*t))'", 3),
      music_track, 0);
  // place() returns an empty id when the import or the edit fails, so the test stops here instead
  // of sending commands for clip 0.
  ASSERT_NE(voice.value, 0u);
  ASSERT_NE(music.value, 0u);

  LogCapture logs;
  auto depth = undo_depth();
  run(cmd::DuckUnderVoice{id(music)});
  EXPECT_TRUE(logs.contains("ducked music under voice music_id=" + id(music), kTarget));
  // Ducking writes volume keys on the music, while the voice it reads keeps its constant volume.
  EXPECT_FALSE(clip(music).volume.is_constant());
  EXPECT_TRUE(clip(voice).volume.is_constant());
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
  // A second press finds nothing to change and adds no step.
  const models::Param ducked = clip(music).volume;
  run(cmd::DuckUnderVoice{id(music)});
  EXPECT_TRUE(logs.contains(
      "duck-under-voice: the music is already ducked under this voice music_id=" + id(music),
      kTarget));
  EXPECT_EQ(clip(music).volume, ducked);
  // Pressing again must not pile up keys or steps: the volume equals the first result exactly and
  // the undo depth hasn't moved.
  EXPECT_EQ(undo_depth(), depth + 1);

  depth = undo_depth();
  run(cmd::DetectBeats{id(music)});
  EXPECT_TRUE(logs.contains("detected beats clip_id=" + id(music), kTarget));
  EXPECT_GE(clip(music).beats.size(), 4u);
  EXPECT_EQ(undo_depth(), depth + 1);
  run(cmd::ClearBeats{id(music)});
  EXPECT_TRUE(logs.contains("cleared beats clip_id=" + id(music), kTarget));
  EXPECT_TRUE(clip(music).beats.empty());
  // Detecting and clearing are one undo step each.
  EXPECT_EQ(undo_depth(), depth + 2);

  // The voice has no beat: the window is told so and nothing is recorded.
  poster->clear();
  run(cmd::DetectBeats{id(voice)});
  const auto said = poster->all<post::EditRefused>();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front().message,
            "Couldn't detect the beats: no steady beat was found in the clip's sound.");
  EXPECT_TRUE(clip(voice).beats.empty());
  // Still two steps: a search that finds no beat must not leave an empty edit in the history.
  EXPECT_EQ(undo_depth(), depth + 2);
}

TEST_F(ClipPropertyTest, CropEffectsAndTransitionsAreOneActionEach) {
  const auto track = add_track();
  const auto media = add_media(3000, true);
  const auto left = add_clip(track, media, 0, 50);
  // The second clip starts exactly where the first ends, at tick 50. A transition needs that
  // shared edge.
  add_clip(track, media, 50, 50);
  LogCapture logs;
  const auto depth = undo_depth();

  run(cmd::SetClipCrop{id(left), {0.1f, 0.2f, 0.5f, 0.25f}, true, false});
  EXPECT_TRUE(logs.contains(
      "set clip crop clip_id=" + id(left) + " x=0.1 y=0.2 w=0.5 h=0.25 flip_h=true flip_v=false",
      kTarget));
  EXPECT_EQ(clip(left).crop, (models::CropRect{0.1f, 0.2f, 0.5f, 0.25f}));
  EXPECT_TRUE(clip(left).flip_h);
  EXPECT_FALSE(clip(left).flip_v);

  run(cmd::AddEffect{id(left), "gaussian_blur"});
  EXPECT_TRUE(
      logs.contains("added effect clip_id=" + id(left) + " effect_id=gaussian_blur", kTarget));
  ASSERT_EQ(clip(left).effects.size(), 1u);
  run(cmd::SetEffectParam{id(left), "radius", 0, 10.0f});
  EXPECT_TRUE(logs.contains(
      "set effect param clip_id=" + id(left) + " index=0 param=radius value=10", kTarget));
  // Setting a parameter by hand stores it as a constant under its name in the effect's own map.
  EXPECT_EQ(clip(left).effects[0].params.at("radius"), models::Param::constant(10.0f));
  run(cmd::RemoveEffect{id(left), 0});
  EXPECT_TRUE(logs.contains("removed effect clip_id=" + id(left) + " index=0", kTarget));
  EXPECT_TRUE(clip(left).effects.empty());

  // The list is read from the project anew on every call and returned by value, so each check sees
  // the state after the latest edit.
  const auto transitions = [&] { return engine->project().timeline.track(track)->transitions; };
  run(cmd::AddTransition{id(left), "crossfade"});
  EXPECT_TRUE(
      logs.contains("added transition clip_id=" + id(left) + " transition_id=crossfade", kTarget));
  ASSERT_EQ(transitions().size(), 1u);
  // A transition is found by the clip on its left, which is why the commands that change or remove
  // it name that clip.
  EXPECT_EQ(transitions()[0].left, left);
  run(cmd::SetTransitionDuration{id(left), 10});
  EXPECT_TRUE(
      logs.contains("set transition duration clip_id=" + id(left) + " duration=10", kTarget));
  ASSERT_EQ(transitions().size(), 1u);
  EXPECT_EQ(transitions()[0].duration, 10);
  run(cmd::RemoveTransition{id(left)});
  EXPECT_TRUE(logs.contains("removed transition clip_id=" + id(left), kTarget));
  EXPECT_TRUE(transitions().empty());

  // The seven actions are crop, add effect, set parameter, remove effect, add transition, set its
  // duration and remove it. Each adds one step and publishes the project once. A new command in
  // this test has to raise both counts.
  EXPECT_EQ(undo_depth(), depth + 7);
  EXPECT_EQ(poster->count<post::Projection>(), 7u);
}

}  // namespace
}  // namespace tarvane::workers::test
