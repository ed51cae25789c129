// End-to-end exports into real MP4 files, checked with ffprobe and by
// measuring the decoded audio.

#include "export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "composite.hpp"
#include "engine_fixture.hpp"
#include "export_audio.hpp"
#include "export_frames.hpp"
#include "media_fixture.hpp"
#include "picture_choice.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/parallel_for.hpp"
// The decoder's tests make the turned phone-video fixture; so do these.
#include "../../tarvane-decoder/tests/video/track_matrix.hpp"

namespace tarvane::engine {
namespace {

using namespace test_support;
using models::TrackKind;

// The level of the lavfi sine (amplitude 1/8) after the ffmpeg tool spread
// it over two channels (-3 dB each).
constexpr double kToneRms = 0.125 / 2;

class ExportTest : public EngineTest {
 protected:
  models::MediaId import(const std::filesystem::path& path) {
    auto out = engine->apply(act::Project{act::Import{path.string()}});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? out->get_if<Outcome::Imported>()->media : models::MediaId{};
  }
  struct Fresh {
    models::MediaId media;
    models::TrackId video;
  };
  // Each case of a table starts from nothing: a new engine with its own
  // cache in `cache`, `file` in its pool and a video track to put it on;
  // none when no engine could be made.
  std::optional<Fresh> start_afresh(const std::filesystem::path& cache, const std::filesystem::path& file) {
    EngineConfig config;
    config.cache_dir = cache;
    auto made = Engine::new_(config);
    if (!made) {
      ADD_FAILURE() << made.error().message;
      return std::nullopt;
    }
    engine = std::move(*made);
    const models::MediaId media = import(file);
    return Fresh{media, add_track(TrackKind::Video)};
  }
  EngineResult<ExportStats> export_to(const std::filesystem::path& out,
                                      ExportSettings settings = {}, ExportProgress progress = {}) {
    if (!progress) progress = [](std::uint64_t, std::uint64_t) { return true; };
    return Engine::export_(engine->project(), out, false, settings, progress);
  }
};

TEST_F(ExportTest, TimelineBecomesAnH264AacMovie) {
  const auto red = import(make_clip(dir_, "red.mp4", "red", 1));
  const auto blue = import(make_clip(dir_, "blue.mp4", "blue", 1));
  const auto video = add_track(TrackKind::Video);
  const auto text_track = add_track(TrackKind::Text);
  const auto a = add_clip(video, red, 0, 24);
  add_clip(video, blue, 24, 24);
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}).has_value());
  add_text(text_track, 0, 48);

  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  const auto out = dir_ / "out.mp4";
  auto stats = export_to(out, {}, [&](std::uint64_t done, std::uint64_t total) {
    calls.emplace_back(done, total);
    return true;
  });
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(*stats, (ExportStats{48, 160, 90}));
  ASSERT_EQ(calls.size(), 49U);
  EXPECT_EQ(calls.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 48}));
  EXPECT_EQ(calls.back(), (std::pair<std::uint64_t, std::uint64_t>{48, 48}));

  EXPECT_EQ(probe_field(out, "v", "codec_name"), "h264");
  EXPECT_EQ(probe_field(out, "v", "pix_fmt"), "yuv420p");
  EXPECT_EQ(probe_field(out, "v", "width"), "160");
  EXPECT_EQ(probe_field(out, "v", "height"), "90");
  EXPECT_EQ(probe_field(out, "v", "r_frame_rate"), "24/1");
  EXPECT_EQ(probe_field(out, "v", "nb_frames"), "48");
  EXPECT_EQ(probe_field(out, "a", "codec_name"), "aac");
  EXPECT_EQ(probe_field(out, "a", "channels"), "2");
  EXPECT_EQ(probe_field(out, "a", "sample_rate"), "48000");
  EXPECT_NEAR(std::stod(probe_field(out, "v", "duration")), 2.0, 0.05);
  EXPECT_NEAR(std::stod(probe_field(out, "a", "duration")), 2.0, 0.05);
  // Both clips' tones made it through.
  const auto audio = decoded_audio(out, dir_);
  EXPECT_NEAR(rms(audio, 0.2, 0.8), kToneRms, 0.02);
  EXPECT_NEAR(rms(audio, 1.2, 1.8), kToneRms, 0.02);
}

TEST_F(ExportTest, ReversedDoubleSpeedAudio) {
  // One second of tone, then one of silence: reversed at double speed the
  // clip lasts one second, silent first and sounding in its second half.
  const auto media =
      import(make_clip(dir_, "tone.mp4", "gray", 2, "'volume=enable=gte(t\\,1):volume=0'"));
  const auto video = add_track(TrackKind::Video);
  const auto clip = add_clip(video, media, 0, 48);
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, {2, 1}, true}).has_value());
  ASSERT_EQ(engine->project().clip(clip)->timeline.duration.value, 24);

  const auto out = dir_ / "reversed.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(stats->frames, 24U);
  const auto audio = decoded_audio(out, dir_);
  EXPECT_NEAR(static_cast<double>(audio.size()) / 2 / 48000, 1.0, 0.05);
  EXPECT_LT(rms(audio, 0.05, 0.42), 0.01);
  // Time-compression smears the edges of the tone a little.
  EXPECT_NEAR(rms(audio, 0.58, 0.95), kToneRms, 0.025);
}

// A clip of tone given a speed ramp, with Keep pitch on and off: every part
// of the exported movie's sound is as loud as the tone. Along Ramp up (0.4x
// to 2.5x) it came out 2.6 dB quieter with Keep pitch on and 3.6 dB with it
// off, from its second tenth to its ninth, where the same clip at a constant
// speed kept its level.
TEST_F(ExportTest, ARampedClipKeepsItsLoudness) {
  const auto media = import(make_clip(dir_, "tone.mp4", "gray", 4));
  const auto video = add_track(TrackKind::Video);
  struct Case {
    const char* name;
    models::Param curve;
    bool keep_pitch;
  };
  const Case cases[] = {
      {"Ramp up", *models::speed_curve_preset("ramp_up"), true},
      {"Ramp up, Keep pitch off", *models::speed_curve_preset("ramp_up"), false},
      {"1x to 0.5x, Keep pitch off", models::Param::keyframed({{0, 1.0F, {}}, {1000, 0.5F, {}}}),
       false},
  };
  const double level = 20.0 * std::log10(kToneRms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clip = add_clip(video, media, 0, 96);
    ASSERT_TRUE(engine->apply(act::SetSpeedCurve{clip, c.curve}));
    if (!c.keep_pitch) {
      ASSERT_TRUE(engine->apply(act::SetClipPitch{clip, false}));
    }
    const double seconds =
        static_cast<double>(engine->project().clip(clip)->timeline.duration.value) / 24.0;
    const auto out = dir_ / "ramped.mp4";
    ASSERT_TRUE(export_to(out).has_value());
    for (int tenth = 1; tenth < 9; ++tenth) {
      EXPECT_NEAR(astats_rms_db(out, seconds * tenth / 10, seconds * (tenth + 1) / 10), level, 1.0)
          << "tenth " << tenth << " of " << seconds << " s";
    }
    ASSERT_TRUE(engine->apply(act::RemoveClip{clip}));
  }
}

// A reversed clip of a file's first 15 pictures, red, where the 16th on is
// blue: played backwards at 1x and at 0.5x it starts on its own last picture
// and shows none past its source's end, in the preview and the export (the
// first picture shown was the blue one after it, and every one a picture late).
TEST_F(ExportTest, AReversedClipShowsOnlyItsOwnPicturesFromItsLast) {
  const auto file = dir_ / "red_then_blue.mp4";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i color=red:s=160x90:r=30:d=0.5 -f lavfi -i "
                  "color=blue:s=160x90:r=30:d=0.5 -filter_complex concat=n=2:v=1:a=0 -c:v libx264 -preset "
                  "ultrafast -g 15 -pix_fmt yuv420p " + quoted(file)));
  const models::Rational speeds[] = {{1, 1}, {1, 2}};
  for (const auto& speed : speeds) {
    SCOPED_TRACE(speed.den);
    const auto fresh = start_afresh(dir_ / std::to_string(speed.den), file);
    ASSERT_TRUE(fresh);
    const auto [media, video] = *fresh;
    const auto* source = engine->project().media(media);
    auto added = engine->apply(act::AddClip{video, media, {{0, source->frame_rate}, {15, source->frame_rate}}, t(0)});
    ASSERT_TRUE(added);
    const models::ClipId clip{added->change()->id};
    ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, speed, true}));
    const std::int64_t length = engine->project().clip(clip)->timeline.duration.value;
    ASSERT_EQ(length, 15 * speed.den);
    for (const std::int64_t tick : {std::int64_t{0}, std::int64_t{1}, length - 1}) {
      auto frame = engine->render_preview_frame(t(tick));
      ASSERT_TRUE(frame.has_value()) << tick << ": " << frame.error().message();
      EXPECT_GT(frame->rgba[0], 150) << tick;
      EXPECT_LT(frame->rgba[2], 80) << tick;
    }
    const auto out = dir_ / "reversed.mp4";
    ASSERT_TRUE(export_to(out).has_value());
    const auto pixels = pixel_per_frame(out, 80, 45, dir_);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_GT(pixels[i][0], 150) << "frame " << i;
      EXPECT_LT(pixels[i][2], 80) << "frame " << i;
    }
  }
}

// A file written over by a shorter one (or a shorter file relinked): the
// clip keeps its length, and where the file has nothing left the preview and
// the export draw nothing and sound nothing, as for a missing file.
TEST_F(ExportTest, APartOfAClipPastItsFilesEndIsBlackAndSilent) {
  const auto path = make_clip(dir_, "clip.mp4", "red", 2);
  const auto media = import(path);
  const auto video = add_track(TrackKind::Video);
  add_clip(video, media, 0, 48);
  make_clip(dir_, "shorter.mp4", "blue", 1);
  std::filesystem::rename(dir_ / "shorter.mp4", path);

  for (const std::int64_t tick : {12, 36, 47}) {
    auto frame = engine->render_preview_frame(t(tick));
    ASSERT_TRUE(frame.has_value()) << tick << ": " << frame.error().message();
    EXPECT_EQ(frame->rgba[2] > 150, tick < 24) << tick;  // blue, then the black background
    EXPECT_TRUE(engine->prefetch_frame(t(tick)).has_value());
  }

  const auto out = dir_ / "out.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(stats->frames, 48U);
  const auto pixels = pixel_per_frame(out, 80, 45, dir_);
  ASSERT_EQ(pixels.size(), 48U);
  EXPECT_GT(pixels[12][2], 150);
  for (std::size_t i = 26; i < pixels.size(); ++i) EXPECT_LT(pixels[i][2], 30) << "frame " << i;
  const auto audio = decoded_audio(out, dir_);
  EXPECT_NEAR(rms(audio, 0.2, 0.8), kToneRms, 0.02);
  EXPECT_LT(rms(audio, 1.2, 1.9), 0.001);
}

// A camera's sound runs a little past its last picture (here a second of
// pictures and 1.07 s of sound), and a clip placed whole takes the file's
// length: its last tick, the first of it reversed, shows the last picture,
// not black.
TEST_F(ExportTest, AClipPlacedWholeShowsItsLastPictureWhileItsSoundRunsOn) {
  const auto path = dir_ / "camera.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=red:s=160x90:r=24:d=1 -f lavfi -i "
          "sine=frequency=440:sample_rate=48000:duration=1.06 -c:v libx264 -preset ultrafast "
          "-pix_fmt yuv420p -c:a aac -ac 2 " +
          quoted(path)));
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forward");
    const auto fresh = start_afresh(dir_ / (reversed ? "cache-reversed" : "cache-forward"), path);
    ASSERT_TRUE(fresh);
    const std::int64_t length = engine->project().media(fresh->media)->duration.value;
    ASSERT_EQ(length, 25);  // 24 pictures
    const auto clip = add_clip(fresh->video, fresh->media, 0, length);
    if (reversed) {
      ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, {1, 1}, true}).has_value());
    }
    for (const std::int64_t tick : {std::int64_t{0}, length - 1}) {
      auto frame = engine->render_preview_frame(t(tick));
      ASSERT_TRUE(frame.has_value()) << tick << ": " << frame.error().message();
      EXPECT_GT(frame->rgba[0], 150) << tick;
    }
    const auto out = dir_ / "whole.mp4";
    ASSERT_TRUE(export_to(out).has_value());
    const auto pixels = pixel_per_frame(out, 80, 45, dir_);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_GT(pixels[i][0], 150) << "frame " << i;
  }
}

TEST_F(ExportTest, VolumeAndFadesShapeTheMix) {
  const auto media = import(make_clip(dir_, "tone.mp4", "gray", 2));
  const auto video = add_track(TrackKind::Video);
  const auto clip = add_clip(video, media, 0, 48);
  ASSERT_TRUE(engine->apply(act::SetClipAudio{clip, 0.5F, t(12), t(12)}).has_value());

  const auto out = dir_ / "faded.mp4";
  ASSERT_TRUE(export_to(out).has_value());
  const auto audio = decoded_audio(out, dir_);
  EXPECT_NEAR(rms(audio, 0.7, 1.3), kToneRms * 0.5, 0.01);
  EXPECT_LT(rms(audio, 0.0, 0.08), kToneRms * 0.5 * 0.3);
  EXPECT_LT(rms(audio, 1.92, 2.0), kToneRms * 0.5 * 0.3);
  // Half-way through the fade-in the gain is about half the clip's volume.
  EXPECT_NEAR(rms(audio, 0.2, 0.3), kToneRms * 0.5 * 0.5, 0.01);
}

// Music ducked under a voice, the voice moved and the music ducked twice
// more: the export dips once, to a third, and only where the voice is now.
// (The voice's own track is muted, so the measure is the music's alone.)
TEST_F(ExportTest, MusicDuckedAgainDipsOnceWhereTheVoiceIs) {
  const auto music_media = import(make_clip(dir_, "music.mp4", "gray", 6));
  const auto voice_file = dir_ / "voice.wav";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i \"aevalsrc='if(between(t,0.2,1.7),0.5*sin(2*PI*800*t),0)'"
                  ":s=48000:d=2\" -ac 2 " + quoted(voice_file)));
  const auto voice_media = import(voice_file);
  const auto video = add_track(TrackKind::Video);
  const auto voices = add_track(TrackKind::Audio);
  const auto music = add_clip(video, music_media, 0, 144);
  const models::MediaSource& voice_source = *engine->project().media(voice_media);
  auto placed = engine->apply(
      act::AddClip{voices, voice_media, {{0, voice_source.frame_rate}, voice_source.duration}, t(36)});
  ASSERT_TRUE(placed.has_value()) << placed.error().message();
  const models::ClipId voice{placed->change()->id};
  ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
  ASSERT_TRUE(engine->apply(act::MoveClip{voice, voices, t(72)}));
  ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
  EXPECT_FALSE(engine->apply(act::Duck{{voice}, {music}}));  // a press that changes nothing
  ASSERT_TRUE(engine->apply(act::SetTrackMuted{voices, true}));

  const auto out = dir_ / "ducked.mp4";
  ASSERT_TRUE(export_to(out).has_value());
  const double level = 20.0 * std::log10(kToneRms);
  EXPECT_NEAR(astats_rms_db(out, 0.3, 3.1), level, 0.5);
  EXPECT_NEAR(astats_rms_db(out, 3.6, 4.6), level + 20.0 * std::log10(0.34), 1.0);
  EXPECT_NEAR(astats_rms_db(out, 5.6, 5.95), level, 1.0);
}

// Music ducked under a voice, a level of 50 % typed inside the dip (the
// inspector sets the clip's level, or a key where the music has keys of its
// own) and the music ducked again: the bed keeps the typed level outside the
// voice and dips from it under the voice, with or without the second duck.
TEST_F(ExportTest, MusicDuckedAfterATypedLevelKeepsItAndDipsFromIt) {
  const auto music_media = import(make_clip(dir_, "music.mp4", "gray", 6));
  const auto voice_file = dir_ / "voice.wav";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i \"aevalsrc='if(between(t,0.2,1.7),0.5*sin(2*PI*800*t),0)'"
                  ":s=48000:d=2\" -ac 2 " + quoted(voice_file)));
  const auto voice_media = import(voice_file);
  const auto video = add_track(TrackKind::Video);
  const auto voices = add_track(TrackKind::Audio);
  ASSERT_TRUE(engine->apply(act::SetTrackMuted{voices, true}));
  const models::MediaSource& voice_source = *engine->project().media(voice_media);
  struct Case {
    const char* name;
    bool key;
    bool duck_again;
  };
  for (const Case& c : {Case{"level", false, true}, Case{"key", true, true}, Case{"level, no second duck", false, false}}) {
    const auto music = add_clip(video, music_media, 0, 144);
    auto placed = engine->apply(
        act::AddClip{voices, voice_media, {{0, voice_source.frame_rate}, voice_source.duration}, t(48)});
    ASSERT_TRUE(placed.has_value()) << placed.error().message();
    const models::ClipId voice{placed->change()->id};
    ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
    if (c.key) {
      ASSERT_TRUE(engine->apply(act::SetParamKeyframe{music, models::ClipParam::volume(), t(72),
                                                      models::ParamValue::scalar(0.5f), {}}));
    } else {
      ASSERT_TRUE(engine->apply(act::SetClipAudio{music, 0.5f, t(0), t(0)}));
    }
    if (c.duck_again) {
      // The typed level already dips under the voice: the press finds
      // nothing to change.
      const auto again = engine->apply(act::Duck{{voice}, {music}});
      ASSERT_FALSE(again) << c.name;
      EXPECT_EQ(again.error().message(),
                "invalid parameter: the music is already ducked under this voice");
    }

    const auto out = dir_ / "ducked.mp4";
    ASSERT_TRUE(export_to(out).has_value()) << c.name;
    const double typed = 20.0 * std::log10(kToneRms * 0.5);
    EXPECT_NEAR(astats_rms_db(out, 0.3, 1.9), typed, 0.5) << c.name;
    EXPECT_NEAR(astats_rms_db(out, 2.6, 3.6), typed + 20.0 * std::log10(0.34), 1.0) << c.name;
    EXPECT_NEAR(astats_rms_db(out, 4.6, 5.95), typed, 0.5) << c.name;
    ASSERT_TRUE(engine->apply(act::RemoveClip{music}));
    ASSERT_TRUE(engine->apply(act::RemoveClip{voice}));
  }
}

// A clip growing from half size while it fades out, split inside the
// animation and inside the fade: the export shows the same pictures and
// plays the same levels as the clip did whole.
TEST_F(ExportTest, ASplitClipExportsAsItDidWhole) {
  const auto media = import(make_clip(dir_, "red.mp4", "red", 5));
  const auto video = add_track(TrackKind::Video);
  const auto clip = add_clip(video, media, 0, 100);
  for (const auto& [tick, scale] : {std::pair{0, 0.5f}, {99, 1.0f}}) {
    ASSERT_TRUE(engine->apply(act::SetParamKeyframe{clip, models::ClipParam::scale(), t(tick),
                                                    models::ParamValue::scalar(scale), models::Easing{}}));
  }
  ASSERT_TRUE(engine->apply(act::SetParamConstant{clip, models::ClipParam::opacity(), models::ParamValue::scalar(0.6f)}));
  ASSERT_TRUE(engine->apply(act::SetClipAudio{clip, std::nullopt, t(0), t(43)}));
  const auto whole = dir_ / "whole.mp4";
  ASSERT_TRUE(export_to(whole).has_value());
  ASSERT_TRUE(engine->apply(act::SplitClip{clip, t(100 - 43 + 10)}));
  const auto split = dir_ / "split.mp4";
  ASSERT_TRUE(export_to(split).has_value());

  // x = 4 is covered once the scale passes 0.95, x = 60 from the start.
  for (const int x : {4, 60}) {
    const auto was = pixel_per_frame(whole, x, 45, dir_);
    const auto is = pixel_per_frame(split, x, 45, dir_);
    ASSERT_EQ(is.size(), was.size());
    for (std::size_t frame = 0; frame < was.size(); ++frame) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(is[frame][c], was[frame][c], 12) << "x " << x << ", frame " << frame;
      }
    }
  }
  const double cut = (100 - 43 + 10) / 24.0;
  for (const auto& [from, to] : {std::pair{cut - 0.4, cut}, {cut, cut + 0.4}, {cut + 0.4, cut + 0.9}}) {
    EXPECT_NEAR(astats_rms_db(split, from, to), astats_rms_db(whole, from, to), 0.5) << from << " s to " << to << " s";
  }
}

// The decoded pictures of two exports are the same pictures: the PSNR of
// every frame pair, as ffmpeg measures it, is infinite or above 35 dB.
// Gives the frames that differ. Above 35, not equal: at this small size the
// coder, given the same pictures, does not always make the same file, as it
// reads memory of its own that it never wrote, which the heap fills
// differently from run to run; its files then part by the coder's noise (44
// dB or more apart), where another frame of the test footage is 27 dB or
// less from a picture.
std::vector<int> differing_frames(const std::filesystem::path& a, const std::filesystem::path& b,
                                  const std::filesystem::path& dir) {
  const auto stats = dir / "psnr.log";
  EXPECT_TRUE(run("ffmpeg -nostdin -v error -i " + quoted(a) + " -i " + quoted(b) +
                  " -lavfi \"[0:v][1:v]psnr=stats_file=" + stats.string() + "\" -f null -"));
  std::ifstream in(stats);
  std::vector<int> out;
  std::string line;
  int frame = 0;
  while (std::getline(in, line)) {
    const auto at = line.find("psnr_avg:");
    if (at != std::string::npos) {
      const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
      if (value != "inf" && std::stod(value) < 35.0) out.push_back(frame);
    }
    ++frame;
  }
  EXPECT_GT(frame, 0);
  return out;
}

// The pictures the export hands its encoder, one per output frame, made as
// an export job makes them (a pool of its own, moving forward only).
std::vector<compositor::Yuv420Planes> pictures_exported(const models::Project& project) {
  const ExportClock clock = ExportClock::of(project, project.timeline.frame_rate);
  const auto frames = static_cast<std::uint64_t>(clock.frame_count());
  DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Auto, 0, 2);
  ExportDevice device(false);
  ExportFrames pictures(project, pool, device, clock, frames, false);
  std::vector<compositor::Yuv420Planes> out;
  for (std::uint64_t i = 0; i < frames; ++i) {
    auto planes = pictures.next();
    EXPECT_TRUE(planes.has_value()) << planes.error().message();
    if (!planes) break;
    out.push_back(**planes);
  }
  return out;
}

// The project's sound as the export mixes it, from its start to its last
// sound's end, a picture's worth at a time.
std::vector<float> mixed_sound_of(const models::Project& project) {
  auto plan = export_audio_plan(project);
  EXPECT_TRUE(plan.has_value());
  std::vector<float> out;
  if (!plan) return out;
  std::int64_t end = 0;
  for (const ExportAudioSource& s : plan->sources) end = std::max(end, s.timeline_end);
  std::vector<float> chunk(2 * 1600);
  for (std::int64_t start = 0; start < end; start += 1600) {
    EXPECT_TRUE(mix_export_audio(*plan, start, chunk).has_value());
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// A clip split between two of its file's pictures exports picture for
// picture and sample for sample as it did whole: 30 fps on a 60 fps
// timeline, at 0.75x, on a 23.976 fps timeline moved there from 60, under a
// "Ramp up" (cut once, and again inside the first part), a "Hero" ramp at
// 0.75x, a "Montage" and a "Bullet" (cut twice), whose keys inside the clip
// each part keeps where the whole had them, and reversed. The sound of a
// stretched part is the whole's from the cut on, so the stretcher runs
// through the cut as it did for the whole. A part trimmed inward after the
// cut (the rows with a head or a tail) still plays that slice of the whole:
// outside the ticks trimmed off the export's sound mix is the whole's,
// sample for sample, compared before the coders (whose state a gap changes
// for the rest of the file). So does one whose trimmed edges are then pulled
// back out (the rows with `back`), a trim outward that stays inside the
// whole, under a ramp too; pulled back all the way, its export is the
// whole's, picture for picture and sound packet for sound packet.
TEST_F(ExportTest, AClipSplitBetweenTwoPicturesExportsAsItDidWhole) {
  // The same footage with its sound at 48 kHz, as the export's, and at
  // 44.1 kHz, resampled. The second is coded without noise substitution:
  // the AAC decoder draws that noise from a generator that starts afresh
  // with every decoder, so a part's decoder would not hear the whole's.
  const auto file = dir_ / "counter.mp4";
  const auto file_44k = dir_ / "counter_44k.mp4";
  for (const auto& [path, sound] : {std::pair{file, "sample_rate=48000:duration=3 -c:a aac"},
                                    std::pair{file_44k, "sample_rate=44100:duration=3 -c:a aac -aac_pns 0"}}) {
    ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=30:d=3 -f lavfi -i "
                    "sine=frequency=440:" + std::string(sound) +
                    " -c:v libx264 -preset ultrafast -g 15 -pix_fmt yuv420p -ac 2 " + quoted(path)));
  }
  const struct {
    const char* name;
    models::Rational rate;
    std::optional<models::Rational> by_way_of;
    models::Rational speed;
    std::int64_t cut;
    const char* ramp = nullptr;
    bool reversed = false;
    std::int64_t second_cut = 0;  // then the part there is cut again
    bool denoise = false;
    // Ticks then trimmed off the head of the part after the cut and off the
    // tail of the part before it, leaving a gap.
    std::int64_t head = 0;
    std::int64_t tail = 0;
    std::int64_t back = 0;  // then pulled out again at each trimmed edge
    bool sound_at_44k = false;
  } cases[] = {
      {"30 fps on 60", {60, 1}, std::nullopt, {1, 1}, 91},
      {"30 fps on 60, sound at 44.1 kHz", {60, 1}, std::nullopt, {1, 1}, 61, nullptr, false, 0, false, 0, 0, 0,
       true},
      {"sound at 44.1 kHz, trimmed and pulled back", {30, 1}, std::nullopt, {1, 1}, 40, nullptr, false, 0, false,
       6, 3, 2, true},
      {"0.75x", {30, 1}, std::nullopt, {3, 4}, 119},
      {"23.976 after 60", {24000, 1001}, models::Rational{60, 1}, {1, 1}, 37},
      {"Ramp up", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up"},
      {"Ramp up, cut twice", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", false, 20},
      {"Hero at 0.75x", {30, 1}, std::nullopt, {3, 4}, 61, "hero"},
      {"reversed, 30 fps on 60", {60, 1}, std::nullopt, {1, 1}, 91, nullptr, true},
      {"reversed Ramp up", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", true},
      {"Montage", {30, 1}, std::nullopt, {1, 1}, 23, "montage"},
      {"Bullet, cut twice", {30, 1}, std::nullopt, {1, 1}, 10, "bullet", false, 60},
      {"reversed Montage", {30, 1}, std::nullopt, {1, 1}, 23, "montage", true},
      {"0.75x, trimmed", {30, 1}, std::nullopt, {3, 4}, 61, nullptr, false, 0, false, 7, 5},
      {"Ramp up, trimmed", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", false, 0, false, 9, 0},
      {"Ramp up, cut twice and trimmed", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", false, 20, false, 0, 6},
      {"reversed, trimmed", {30, 1}, std::nullopt, {1, 1}, 40, nullptr, true, 0, false, 4, 4},
      {"noise reduction, trimmed", {30, 1}, std::nullopt, {1, 1}, 40, nullptr, false, 0, true, 6, 3},
      {"0.75x, trimmed and pulled back", {30, 1}, std::nullopt, {3, 4}, 61, nullptr, false, 0, false, 7, 5, 3},
      {"reversed, trimmed and pulled back whole", {30, 1}, std::nullopt, {1, 1}, 40, nullptr, true, 0, false, 4, 4, 4},
      {"Ramp up, trimmed and pulled back", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", false, 0, false, 9, 6, 4},
      {"Ramp up, trimmed and pulled back whole", {30, 1}, std::nullopt, {1, 1}, 47, "ramp_up", false, 0, false, 9, 9,
       9},
      {"reversed Montage, cut twice, trimmed and pulled back whole", {30, 1}, std::nullopt, {1, 1}, 23, "montage", true,
       60, false, 7, 7, 7, true},
      {"noise reduction, trimmed and pulled back", {30, 1}, std::nullopt, {1, 1}, 40, nullptr, false, 0, true, 6, 3,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fresh = start_afresh(dir_ / c.name, c.sound_at_44k ? file_44k : file);
    ASSERT_TRUE(fresh);
    const auto [media, video] = *fresh;
    const auto* source = engine->project().media(media);
    // The first clip gives the timeline its footage's rate; the rate the
    // case wants comes after.
    auto added = engine->apply(act::AddClip{video, media, {{0, source->frame_rate}, source->duration}, t(0)});
    ASSERT_TRUE(added);
    const models::ClipId clip{added->change()->id};
    const models::CanvasSettings canvas = engine->project().timeline.canvas;
    ASSERT_TRUE(engine->apply(act::SetCanvas{canvas, c.by_way_of.value_or(c.rate)}));
    if (c.speed != models::Rational{1, 1} || c.reversed) {
      ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, c.speed, c.reversed}));
    }
    if (c.by_way_of) {
      ASSERT_TRUE(engine->apply(act::SetCanvas{canvas, c.rate}));
    }
    if (c.ramp != nullptr) {
      ASSERT_TRUE(engine->apply(act::SetSpeedCurve{clip, models::speed_curve_preset(c.ramp)}));
    }
    if (c.denoise) {
      ASSERT_TRUE(engine->apply(act::SetDenoise{clip, true}));
    }
    const bool trimmed = c.head + c.tail != 0;
    // Pulled back all the way, the parts meet again where they were cut.
    const bool closed = trimmed && c.back == c.head && c.back == c.tail;
    const auto whole = dir_ / "whole.mp4";
    std::vector<float> whole_mix;
    std::vector<compositor::Yuv420Planes> whole_pictures;
    std::optional<models::Project> whole_project;
    if (trimmed) whole_mix = mixed_sound_of(engine->project());
    if (!trimmed || closed) {
      ASSERT_TRUE(export_to(whole).has_value());
      whole_pictures = pictures_exported(engine->project());
      whole_project = engine->project();
    }
    ASSERT_TRUE(engine->apply(act::SplitClip{clip, t(c.cut)}));
    if (c.second_cut != 0) {
      const models::Clip* there = *engine->project().timeline.track(video)->clip_at(t(c.second_cut));
      ASSERT_NE(there, nullptr);
      ASSERT_TRUE(engine->apply(act::SplitClip{there->id, t(c.second_cut)}));
    }
    // The gap the trims leave, in ticks.
    std::int64_t gap_from = c.cut - c.tail;
    std::int64_t gap_to = c.cut + c.head;
    const models::Track* lane = engine->project().timeline.track(video);
    const models::ClipId after = (*lane->clip_at(t(c.cut)))->id;
    const models::ClipId before = (*lane->clip_at(t(c.cut - 1)))->id;
    const auto trim_head_to = [&](std::int64_t at) {
      const std::int64_t end = engine->project().clip(after)->timeline.end_value();
      ASSERT_TRUE(engine->apply(act::TrimClip{after, range(at, end - at)}));
    };
    const auto trim_tail_to = [&](std::int64_t at) {
      const std::int64_t start = engine->project().clip(before)->timeline.start.value;
      ASSERT_TRUE(engine->apply(act::TrimClip{before, range(start, at - start)}));
    };
    if (c.head != 0) trim_head_to(gap_to);
    if (c.tail != 0) trim_tail_to(gap_from);
    if (c.back != 0 && c.head != 0) trim_head_to(gap_to -= c.back);
    if (c.back != 0 && c.tail != 0) trim_tail_to(gap_from += c.back);
    if (trimmed) {
      const std::vector<float> is = mixed_sound_of(engine->project());
      ASSERT_EQ(is.size(), whole_mix.size());
      const auto frame = [&](std::int64_t tick) {
        return static_cast<std::size_t>(ticks_to_audio_frames(tick, rate())) * 2;
      };
      std::size_t first_off = is.size();
      for (std::size_t i = 0; i < is.size() && first_off == is.size(); ++i) {
        const bool gap = i >= frame(gap_from) && i < frame(gap_to);
        if (is[i] != (gap ? 0.0f : whole_mix[i])) first_off = i;
      }
      EXPECT_EQ(first_off, is.size()) << "sample " << first_off / 2 << " of " << is.size() / 2 << ", the gap from "
                                      << frame(gap_from) / 2 << " to " << frame(gap_to) / 2;
      if (!closed) continue;
    }
    const auto split = dir_ / "split.mp4";
    ASSERT_TRUE(export_to(split).has_value());
    EXPECT_EQ(probe_field(split, "v", "nb_frames"), probe_field(whole, "v", "nb_frames"));
    if (const std::vector<int> apart = differing_frames(whole, split, dir_); !apart.empty()) {
      // Said too: which of the two movies another export of its project
      // does not repeat, and where (they have come out apart, rarely, on a
      // loaded machine).
      const auto again = [&](const models::Project& project, const std::filesystem::path& was) {
        const auto out = dir_ / "again.mp4";
        EXPECT_TRUE(Engine::export_(project, out, false, {},
                                    [](std::uint64_t, std::uint64_t) { return true; }));
        return ::testing::PrintToString(differing_frames(was, out, dir_));
      };
      ADD_FAILURE() << "pictures " << ::testing::PrintToString(apart)
                    << " are not the whole's; exported again, "
                    << "the whole differs from itself at " << again(*whole_project, whole)
                    << " and the split at " << again(engine->project(), split);
    }
    // Before the coder the pictures are the whole's byte for byte: where the
    // files part, this names the first picture apart, which the coder's
    // look-ahead smears over the frames around it.
    const std::vector<compositor::Yuv420Planes> split_pictures =
        pictures_exported(engine->project());
    ASSERT_EQ(split_pictures.size(), whole_pictures.size());
    const auto same = [](const compositor::Yuv420Planes& a, const compositor::Yuv420Planes& b) {
      return std::tie(a.width, a.height, a.y, a.u, a.v) ==
             std::tie(b.width, b.height, b.y, b.u, b.v);
    };
    const auto apart =
        std::ranges::mismatch(split_pictures, whole_pictures, same).in1 - split_pictures.begin();
    EXPECT_EQ(apart, std::ssize(split_pictures)) << "picture " << apart << " is not the whole's";
    const auto was = decoded_audio(whole, dir_);
    const auto is = decoded_audio(split, dir_);
    ASSERT_EQ(is.size(), was.size());
    // The cut itself is exact; the last AAC frame of the file differs by
    // at most 0.0004 between the two (-68 dB), within the coder's error.
    std::size_t first_off = is.size();
    float most = 0.0f;
    for (std::size_t i = 0; i < is.size(); ++i) {
      const float off = std::fabs(is[i] - was[i]);
      most = std::max(most, off);
      if (off > 1e-3f && first_off == is.size()) first_off = i;
    }
    EXPECT_EQ(first_off, is.size()) << "sample " << first_off / 2 << ", most " << most;
  }
}

// Three sentences, each a picture of its own colour whose sound speaks for
// its first second only, back to back on the main lane with their sounds
// detached below. The first picture's head trimmed alone by 14 frames: each
// later sentence's picture and sound still begin together in the export.
TEST_F(ExportTest, ARippleOfTheMainLaneKeepsEveryLaterSentenceInStepWithItsSound) {
  const auto video = add_track(TrackKind::Video);
  const char* colors[] = {"red", "lime", "blue"};
  std::vector<models::ClipId> pictures;
  for (int i = 0; i < 3; ++i) {
    const auto media = import(make_clip(dir_, std::string(colors[i]) + ".mp4", colors[i], 2,
                                        "\"volume='if(lt(t,1),1,0)':eval=frame\""));
    pictures.push_back(add_clip(video, media, 48 * i, 48));
    ASSERT_TRUE(engine->apply(act::DetachAudio{pictures.back()}));
  }
  ASSERT_EQ(rate(), (models::Rational{24, 1}));
  ASSERT_TRUE(engine->apply(act::TrimClip{pictures[0], range(14, 34), models::LaterClips::Follow}));
  const auto out = dir_ / "sentences.mp4";
  ASSERT_TRUE(export_to(out).has_value());
  const auto pixels = pixel_per_frame(out, 80, 45, dir_);
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(colors[i]);
    const int first = 48 * i - 14;
    ASSERT_GT(pixels.size(), static_cast<std::size_t>(first + 40));
    // Its picture from its first frame on, its sound for the first second.
    const auto& at_start = pixels[static_cast<std::size_t>(first)];
    const auto& before_it = pixels[static_cast<std::size_t>(first - 1)];
    EXPECT_NE(at_start, before_it);
    EXPECT_EQ(pixels[static_cast<std::size_t>(first + 40)], at_start);
    const double begins = first / 24.0;
    EXPECT_GT(astats_rms_db(out, begins + 0.1, begins + 0.9), -35.0);
    EXPECT_LT(astats_rms_db(out, begins + 1.1, begins + 1.9), -60.0);
  }
}

// A clip moved, scaled, cropped and flipped, and a copy of it right after:
// the copy's pictures in the export are the clip's.
TEST_F(ExportTest, ACopyOfAClipExportsItsPictures) {
  const auto media = import(make_clip(dir_, "red.mp4", "red", 2));
  const auto video = add_track(TrackKind::Video);
  const auto clip = add_clip(video, media, 0, 24);
  models::ClipTransform look;
  look.position = {-0.2f, 0.25f};
  look.scale = 0.5f;
  look.opacity = 0.7f;
  ASSERT_TRUE(engine->apply(act::SetClipTransform{clip, look, std::nullopt}));
  ASSERT_TRUE(engine->apply(act::SetClipCrop{clip, {0.0f, 0.0f, 0.5f, 1.0f}, true, false}));
  ASSERT_TRUE(engine->apply(act::AddClipCopy{video, *engine->project().clip(clip), t(24)}));
  const auto out = dir_ / "copied.mp4";
  ASSERT_TRUE(export_to(out).has_value());
  for (const auto& [x, y] : {std::pair{40, 60}, {50, 60}, {70, 60}, {120, 45}}) {
    const auto pixels = pixel_per_frame(out, x, y, dir_);
    ASSERT_EQ(pixels.size(), 48u);
    for (std::size_t frame = 0; frame < 24; ++frame) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(pixels[frame + 24][c], pixels[frame][c], 12) << "(" << x << ", " << y << ") frame " << frame;
      }
    }
  }
}

TEST_F(ExportTest, FastClipsStreamWithoutGaps) {
  // Forty seconds of tone played at speed 20: two seconds of output, mixed a
  // little at a time as the export does.
  const auto media = import(make_clip(dir_, "long.mp4", "gray", 40));
  const auto clip = add_clip(add_track(TrackKind::Video), media, 0, 960);
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, {20, 1}, false}).has_value());
  auto plan = export_audio_plan(engine->project());
  ASSERT_TRUE(plan.has_value());
  ASSERT_EQ(plan->sources.size(), 1U);

  std::vector<float> mixed;
  std::vector<float> chunk(2 * 2000);
  for (std::int64_t start = 0; start < 96'000; start += 2000) {
    ASSERT_TRUE(mix_export_audio(*plan, start, chunk).has_value());
    mixed.insert(mixed.end(), chunk.begin(), chunk.end());
  }
  for (double at = 0.1; at < 1.9; at += 0.2) {
    SCOPED_TRACE(at);
    EXPECT_GT(rms(mixed, at, at + 0.2), kToneRms * 0.5);
  }
}

TEST_F(ExportTest, AClipsSoundIsClosedOnceTheMixHasPassedIt) {
  // Many short clips of sound, as an export of a long project holds: each
  // clip's decoder (or retimed stream) is open only while the mix is in it.
  const auto media = import(make_clip(dir_, "tone.mp4", "gray", 2));
  const auto track = add_track(TrackKind::Video);
  add_clip(track, media, 0, 12);
  // Twice as fast: ticks 12 to 18.
  const auto retimed = add_clip(track, media, 12, 12, 12);
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{retimed, {2, 1}, false}).has_value());
  add_clip(track, media, 18, 12, 24);
  auto plan = export_audio_plan(engine->project());
  ASSERT_TRUE(plan.has_value());
  ASSERT_EQ(plan->sources.size(), 3U);
  std::vector<float> mixed;
  std::vector<float> chunk(2 * 2000);  // one picture at 24 pictures a second
  for (std::int64_t start = 0; start < plan->sources.back().timeline_end; start += 2000) {
    ASSERT_TRUE(mix_export_audio(*plan, start, chunk).has_value());
    mixed.insert(mixed.end(), chunk.begin(), chunk.end());
    for (std::size_t i = 0; i < plan->sources.size(); ++i) {
      const ExportAudioSource& s = plan->sources[i];
      const bool passed = s.timeline_end <= start + 2000;
      EXPECT_FALSE(passed && (s.decoder.has_value() || s.rendered != nullptr)) << "source " << i << " at " << start;
    }
  }
  // Every clip sounds to its end (1.25 s).
  for (double at = 0.05; at < 1.15; at += 0.1) {
    SCOPED_TRACE(at);
    EXPECT_GT(rms(mixed, at, at + 0.1), kToneRms * 0.5);
  }
}

TEST_F(ExportTest, LongRetimedDenoisedClipHasNoSeamAndItsExactLength) {
  // Seventy seconds of tone at speed 1.5 with noise reduction: 46.67 s of
  // output, mixed a video frame at a time. Rendered in 30 s pieces of source,
  // each with a fresh stretcher and suppressor, the output had seams at 20 s
  // and 40 s: the suppressor, which learns to hold a steady tone down, let it
  // through at full level again at each one. Streamed, it runs on unbroken.
  const auto media = import(make_clip(dir_, "seventy.mp4", "gray", 70));
  const auto clip = add_clip(add_track(TrackKind::Video), media, 0, 70 * 24);
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{clip, {3, 2}, false}).has_value());
  ASSERT_TRUE(engine->apply(act::SetDenoise{clip, true}).has_value());
  const std::int64_t frames = engine->project().clip(clip)->timeline.duration.value;
  ASSERT_EQ(frames, 1120);
  auto plan = export_audio_plan(engine->project());
  ASSERT_TRUE(plan.has_value());
  const std::int64_t length = plan->sources[0].timeline_end - plan->sources[0].timeline_start;
  EXPECT_EQ(length, 1120 * 2000);

  std::vector<float> mixed;
  std::vector<float> chunk(2 * 2000);  // one video frame at 24 fps
  for (std::int64_t start = 0; start < length; start += 2000) {
    ASSERT_TRUE(mix_export_audio(*plan, start, chunk).has_value());
    mixed.insert(mixed.end(), chunk.begin(), chunk.end());
  }
  ASSERT_EQ(static_cast<std::int64_t>(mixed.size()), 2 * length);
  // The largest step from one sample to the next, over seconds [from, to).
  const auto largest_step = [&](double from, double to) {
    float largest = 0.0F;
    const auto a = static_cast<std::size_t>(from * 48000) * 2;
    const auto b = std::min(mixed.size() - 2, static_cast<std::size_t>(to * 48000) * 2);
    for (std::size_t i = a; i < b; ++i) largest = std::max(largest, std::fabs(mixed[i + 2] - mixed[i]));
    return largest;
  };
  for (const double seam : {20.0, 40.0}) {
    SCOPED_TRACE(seam);
    const double before = rms(mixed, seam - 0.25, seam);
    const double after = rms(mixed, seam, seam + 0.25);
    EXPECT_GT(before, 0.0);
    EXPECT_NEAR(after / before, 1.0, 0.3);
    const float around = std::max(largest_step(seam - 0.5, seam - 0.01), largest_step(seam + 0.01, seam + 0.5));
    EXPECT_LE(largest_step(seam - 0.01, seam + 0.01), around * 1.5F);
  }
  // Sound to the very end, at the level it had before.
  const double end = static_cast<double>(length) / 48000;
  EXPECT_GT(rms(mixed, end - 0.1, end), 0.5 * rms(mixed, end - 5.0, end - 4.0));
}

TEST_F(ExportTest, OddSizedVideoPreviewsAndExports) {
  // VP9 keeps odd sizes; the chroma planes are 33 × 19.
  const auto path = dir_ / "odd.webm";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i color=c=red:s=65x37:r=24:d=1,format=rgb24 "
                  "-c:v libvpx-vp9 -deadline realtime -pix_fmt yuv420p " + quoted(path)));
  const auto media = import(path);
  add_clip(add_track(TrackKind::Video), media, 0, 24);

  // The preview and the frame cache store the source at its even preview size;
  // the second request of a tick is answered from the cache.
  for (int pass = 0; pass < 2; ++pass) {
    auto frame = engine->render_preview_frame(t(3));
    ASSERT_TRUE(frame.has_value()) << frame.error().message();
    EXPECT_EQ(frame->width, 66U);
    EXPECT_EQ(frame->height, 38U);
    const std::size_t corner = (37 * 66 + 65) * 4;
    EXPECT_GT(frame->rgba[corner], 200) << pass;
    EXPECT_LT(frame->rgba[corner + 1], 60) << pass;
  }

  // The export canvas stays even.
  const auto out = dir_ / "odd.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(*stats, (ExportStats{24, 66, 38}));
  EXPECT_EQ(probe_field(out, "v", "width"), "66");
  EXPECT_EQ(probe_field(out, "v", "height"), "38");
  const auto pixels = pixel_per_frame(out, 33, 19, dir_);
  ASSERT_EQ(pixels.size(), 24U);
  EXPECT_GT(pixels[12][0], 200);
  EXPECT_LT(pixels[12][1], 60);
}

TEST_F(ExportTest, PortraitPhoneVideoIsShownUpright) {
  // Stored 64 × 32 with a red left half, shown a quarter turn clockwise: a
  // 32 × 64 picture whose top half is red.
  const auto stored = dir_ / "stored.mp4";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i "
                  "'color=c=blue:s=64x32:r=24:d=1,drawbox=x=0:y=0:w=32:h=32:color=red:t=fill' "
                  "-c:v libx264 -pix_fmt yuv420p " + quoted(stored)));
  const auto phone = dir_ / "phone.mp4";
  ASSERT_TRUE(test_media::with_track_matrix(stored.string(), phone.string(),
                                            test_media::quarter_turn_matrix(32)));
  const auto media = import(phone);
  EXPECT_EQ(engine->project().media(media)->width, 32U);
  EXPECT_EQ(engine->project().media(media)->height, 64U);
  add_clip(add_track(TrackKind::Video), media, 0, 24);

  auto frame = engine->render_preview_frame(t(3));
  ASSERT_TRUE(frame.has_value()) << frame.error().message();
  ASSERT_EQ(frame->width, 32U);
  ASSERT_EQ(frame->height, 64U);
  EXPECT_GT(frame->rgba[(10 * 32 + 16) * 4], 200);      // top: red
  EXPECT_GT(frame->rgba[(54 * 32 + 16) * 4 + 2], 200);  // bottom: blue

  const auto out = dir_ / "upright.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(probe_field(out, "v", "width"), "32");
  EXPECT_EQ(probe_field(out, "v", "height"), "64");
  const auto top = pixel_per_frame(out, 16, 10, dir_);
  const auto bottom = pixel_per_frame(out, 16, 54, dir_);
  ASSERT_EQ(top.size(), 24U);
  ASSERT_EQ(bottom.size(), 24U);
  EXPECT_GT(top[12][0], 200);
  EXPECT_LT(top[12][2], 60);
  EXPECT_GT(bottom[12][2], 200);
  EXPECT_LT(bottom[12][0], 60);
}

// Pictures at a variable rate (gaps of 70 and 30 ms, 20.2 a second on
// average), each showing its number as its grey level: every frame of the
// 24 fps timeline shows the picture due at its time, the last one at or
// before it, in the preview as in the export.
TEST_F(ExportTest, AVariableRateClipShowsThePictureDueAtEachFrame) {
  const auto path = dir_ / "vfr.mp4";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i \"color=c=black:s=64x48:r=20:d=2,format=yuv420p,"
                  "geq=lum=16+4*N:cb=128:cr=128,settb=1/90000,setpts='(0.05*N+0.02*mod(N,2))/TB'\" "
                  "-fps_mode vfr -enc_time_base 1:90000 -video_track_timescale 90000 -c:v libx264 -g 12 "
                  "-pix_fmt yuv420p -crf 10 " + quoted(path)));
  const auto picture_time = [](int n) { return 0.05 * n + (n % 2 == 1 ? 0.02 : 0.0); };
  const auto due = [&](int frame) {
    int n = 0;
    while (n + 1 < 40 && picture_time(n + 1) <= frame / 24.0 + 1e-9) ++n;
    return n;
  };
  // A grey level back to the picture's number (limited-range luma 16 + 4n).
  const auto number = [](int grey) { return static_cast<int>(std::lround(grey * 219.0 / 255.0 / 4.0)); };
  const auto media = import(path);
  const models::Rational average = engine->project().media(media)->frame_rate;
  ASSERT_EQ(average, (models::Rational{2000, 99}));
  // 38 ticks of the average rate: 1.881 s, 45 frames of the timeline.
  auto added = engine->apply(act::AddClip{add_track(TrackKind::Video), media, {{0, average}, {38, average}}, t(0)});
  ASSERT_TRUE(added.has_value()) << added.error().message();
  constexpr int kFrames = 45;
  ASSERT_EQ(engine->project().clip(models::ClipId{added->change()->id})->timeline.duration.value, kFrames);

  for (const int frame : {4, 5, 6, 12, 29, 44}) {
    auto shown = engine->render_preview_frame(t(frame));
    ASSERT_TRUE(shown.has_value()) << frame << ": " << shown.error().message();
    EXPECT_EQ(number(shown->rgba[(24 * shown->width + 32) * 4]), due(frame)) << "preview frame " << frame;
  }

  const auto out = dir_ / "vfr-out.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  const auto pixels = pixel_per_frame(out, 32, 24, dir_);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kFrames));
  for (int frame = 0; frame < kFrames; ++frame) {
    EXPECT_EQ(number(pixels[static_cast<std::size_t>(frame)][1]), due(frame)) << "exported frame " << frame;
  }
}

// The export says it is BT.709 in primaries, transfer and matrix, and
// limited range.
void expect_bt709_tags(const std::filesystem::path& out) {
  EXPECT_EQ(probe_field(out, "v", "color_primaries"), "bt709");
  EXPECT_EQ(probe_field(out, "v", "color_transfer"), "bt709");
  EXPECT_EQ(probe_field(out, "v", "color_space"), "bt709");
  EXPECT_EQ(probe_field(out, "v", "color_range"), "tv");
}

// A picture of four flat colours on grey made into HDR (10-bit HEVC, BT.2020)
// by zscale, SDR white at 203 nits, then brought back by the editor: the
// preview and the export show the SDR picture again, and the export says what
// its colours are.
TEST_F(ExportTest, HdrClipsAreShownAndExportedAsTheirSdrPicture) {
  const std::string pattern =
      "color=c=0x808080:s=64x48:r=24:d=0.5,"
      "drawbox=x=0:y=0:w=32:h=24:color=0xC03020:t=fill,drawbox=x=32:y=0:w=32:h=24:color=0x30A040:t=fill,"
      "drawbox=x=0:y=24:w=32:h=24:color=0x2040C0:t=fill,drawbox=x=32:y=24:w=32:h=24:color=0xF0F0F0:t=fill,"
      "format=gbrp";
  const std::array<std::array<int, 3>, 4> colours{{{0xC0, 0x30, 0x20}, {0x30, 0xA0, 0x40}, {0x20, 0x40, 0xC0},
                                                  {0xF0, 0xF0, 0xF0}}};
  const std::array<std::pair<int, int>, 4> centres{{{12, 10}, {52, 10}, {12, 38}, {52, 38}}};
  // A PQ clip, then an HLG one.
  const std::array<std::string, 2> transfers{"smpte2084", "arib-std-b67"};
  const auto video = add_track(TrackKind::Video);
  for (std::size_t k = 0; k < transfers.size(); ++k) {
    const auto path = dir_ / (transfers[k] + ".mp4");
    ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i '" + pattern +
                    "' -vf zscale=tin=709:pin=709:min=gbr:rin=full:t=linear:npl=203:p=709,format=gbrpf32le,"
                    "zscale=tin=linear:pin=709:min=gbr:p=2020:t=" + transfers[k] +
                    ":m=2020_ncl:r=limited:npl=203,format=yuv420p10le -c:v libx265 -x265-params log-level=error "
                    "-crf 4 -color_primaries bt2020 -color_trc " + transfers[k] + " -colorspace bt2020nc " +
                    quoted(path)));
    add_clip(video, import(path), static_cast<std::int64_t>(12 * k), 12);
  }

  for (std::size_t k = 0; k < transfers.size(); ++k) {
    auto shown = engine->render_preview_frame(t(static_cast<std::int64_t>(12 * k + 3)));
    ASSERT_TRUE(shown.has_value()) << shown.error().message();
    ASSERT_EQ(shown->width, 64U);
    for (std::size_t q = 0; q < 4; ++q) {
      const auto [x, y] = centres[q];
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(shown->rgba[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4 + c],
                    colours[q][c], 6)
            << transfers[k] << " preview quadrant " << q << " channel " << c;
      }
    }
  }

  const auto out = dir_ / "sdr.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  expect_bt709_tags(out);
  for (std::size_t q = 0; q < 4; ++q) {
    const auto [x, y] = centres[q];
    const auto pixels = pixel_per_frame(out, x, y, dir_);
    ASSERT_EQ(pixels.size(), 24U);
    for (std::size_t k = 0; k < transfers.size(); ++k) {
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(pixels[12 * k + 6][c], colours[q][c], 8)
            << transfers[k] << " exported quadrant " << q << " channel " << c;
      }
    }
  }
}

// A file's first picture as ffmpeg turns it into RGB (its own tags, or the
// matrix `read_as` names), with swscale's exact rounding: width × height × 3.
std::vector<std::uint8_t> ffmpeg_rgb(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                                     const std::filesystem::path& dir, int frame = 0,
                                     const std::string& read_as = "auto") {
  const auto raw = dir / "picture.rgb";
  EXPECT_TRUE(run("ffmpeg -nostdin -y -v error -i " + quoted(file) + " -map 0:v:0 -vf 'select=eq(n\\," +
                  std::to_string(frame) + "),scale=flags=accurate_rnd+full_chroma_int:in_color_matrix=" + read_as +
                  ",format=rgb24' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + quoted(raw)));
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(rgb.size())) << file;
  return rgb;
}

// Four flat quadrants of saturated colours, where BT.601 and BT.709 tell
// apart by 20 levels and more: red, green, blue and magenta, made into
// YUV 4:2:0 with `matrix` ("bt709" or "bt601") and stored losslessly with
// `tags` (ffmpeg's colour options; none leaves the file untagged). A quarter
// of a second at 24 fps.
std::filesystem::path make_quadrants(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                                     const std::string& matrix, const std::string& tags) {
  EXPECT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i 'color=c=gray:s=" + std::to_string(width) + "x" +
                  std::to_string(height) +
                  ":r=24:d=0.25,"
                  "drawbox=x=0:y=0:w=iw/2:h=ih/2:color=0xF01818:t=fill,"
                  "drawbox=x=iw/2:y=0:w=iw/2:h=ih/2:color=0x18E018:t=fill,"
                  "drawbox=x=0:y=ih/2:w=iw/2:h=ih/2:color=0x1818F0:t=fill,"
                  "drawbox=x=iw/2:y=ih/2:w=iw/2:h=ih/2:color=0xF018F0:t=fill,format=gbrp' -vf scale=out_color_matrix=" +
                  matrix + ":out_range=tv,format=yuv420p -c:v libx264 -preset ultrafast -qp 0 " + tags + " " +
                  quoted(path)));
  return path;
}

// The RGB at the centres of the quadrants of a width × height picture.
std::array<std::array<int, 3>, 4> quadrant_centres(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                                   std::uint32_t height) {
  std::array<std::array<int, 3>, 4> centres{};
  for (std::size_t q = 0; q < 4; ++q) {
    const std::size_t x = width / 4 + (q % 2) * width / 2;
    const std::size_t y = height / 4 + (q / 2) * height / 2;
    for (std::size_t c = 0; c < 3; ++c) centres[q][c] = rgb[(y * width + x) * 3 + c];
  }
  return centres;
}

// A source of each kind is read with its own matrix in the tile, the
// preview and the export, and the export is BT.709 and says so. The HD
// source without tags is BT.709 by its size; only it and the tagged HD one
// are the export's YUV already.
TEST_F(ExportTest, EverySourceIsReadWithItsOwnMatrixAndTheExportIsBt709) {
  struct Source {
    std::string name;
    std::uint32_t width, height;
    std::string matrix;  // the samples' matrix
    std::string tags;    // what the file says of it
  };
  const std::vector<Source> sources{
      {"hd709.mp4", 1280, 720, "bt709", "-colorspace bt709 -color_primaries bt709 -color_trc bt709"},
      {"sd601.mp4", 640, 480, "bt601", "-colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m"},
      {"hd_untagged.mp4", 1280, 720, "bt709", ""},
  };
  const auto video = add_track(TrackKind::Video);
  // The RGB of each source's quadrant centres, as ffmpeg reads the file.
  std::vector<std::array<std::array<int, 3>, 4>> wanted;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const Source& s = sources[k];
    const auto path = make_quadrants(dir_ / s.name, s.width, s.height, s.matrix, s.tags);
    const auto centres = quadrant_centres(
        ffmpeg_rgb(path, s.width, s.height, dir_, 0, s.tags.empty() ? s.matrix : "auto"), s.width, s.height);
    wanted.push_back(centres);
    add_clip(video, import(path), static_cast<std::int64_t>(6 * k), 6);

    // The tile, a quarter of the size.
    auto tile = decoder::video::decode_thumbnail(path, s.width / 4, s.height / 4);
    ASSERT_TRUE(tile.has_value()) << tile.error().message();
    for (std::size_t q = 0; q < 4; ++q) {
      const std::size_t x = tile->width / 4 + (q % 2) * tile->width / 2;
      const std::size_t y = tile->height / 4 + (q / 2) * tile->height / 2;
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(tile->pixels[(y * tile->width + x) * 4 + c], centres[q][c], 4)
            << s.name << " tile quadrant " << q << " channel " << c;
      }
    }
  }
  // Where each source's quadrant centres land on the 1280 × 720 canvas: the
  // SD picture is fitted to its height, 160 pixels in from each side.
  const auto on_canvas = [&](std::size_t k, std::size_t q) {
    const Source& s = sources[k];
    const double scale = std::min(1280.0 / s.width, 720.0 / s.height);
    const double left = (1280.0 - s.width * scale) / 2;
    const double top = (720.0 - s.height * scale) / 2;
    return std::pair{left + (s.width / 4.0 + static_cast<double>(q % 2) * s.width / 2.0) * scale,
                     top + (s.height / 4.0 + static_cast<double>(q / 2) * s.height / 2.0) * scale};
  };

  for (std::size_t k = 0; k < sources.size(); ++k) {
    auto shown = engine->render_preview_frame(t(static_cast<std::int64_t>(6 * k + 2)));
    ASSERT_TRUE(shown.has_value()) << shown.error().message();
    const double scale = shown->width / 1280.0;
    for (std::size_t q = 0; q < 4; ++q) {
      const auto [x, y] = on_canvas(k, q);
      const auto px = static_cast<std::size_t>(x * scale);
      const auto py = static_cast<std::size_t>(y * scale);
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(shown->rgba[(py * shown->width + px) * 4 + c], wanted[k][q][c], 4)
            << sources[k].name << " preview quadrant " << q << " channel " << c;
      }
    }
  }

  // The export, and the export of the CPU path that turns every picture into RGBA first.
  for (const bool legacy : {false, true}) {
    const auto out = dir_ / (legacy ? "bt709_legacy.mp4" : "bt709.mp4");
    auto stats = Engine::export_(engine->project(), out, legacy, {}, [](std::uint64_t, std::uint64_t) { return true; });
    ASSERT_TRUE(stats.has_value()) << stats.error().message();
    expect_bt709_tags(out);
    for (std::size_t k = 0; k < sources.size(); ++k) {
      const auto rgb = ffmpeg_rgb(out, 1280, 720, dir_, static_cast<int>(6 * k + 3));
      for (std::size_t q = 0; q < 4; ++q) {
        const auto [x, y] = on_canvas(k, q);
        const std::size_t at = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
          EXPECT_NEAR(rgb[at + c], wanted[k][q][c], 5)
              << sources[k].name << " exported quadrant " << q << " channel " << c << (legacy ? " (CPU path)" : "");
        }
      }
    }
  }
}

// A BT.601 picture that covers the canvas alone is converted into the
// export's BT.709, not passed through as it is under the BT.709 tag.
TEST_F(ExportTest, ABt601PictureCoveringTheCanvasIsConvertedForTheExport) {
  const auto path = make_quadrants(dir_ / "sd.mp4", 320, 240, "bt601", "-colorspace smpte170m");
  const auto wanted = quadrant_centres(ffmpeg_rgb(path, 320, 240, dir_), 320, 240);
  add_clip(add_track(TrackKind::Video), import(path), 0, 6);
  const auto out = dir_ / "sd709.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  expect_bt709_tags(out);
  const auto got = quadrant_centres(ffmpeg_rgb(out, 320, 240, dir_, 3), 320, 240);
  for (std::size_t q = 0; q < 4; ++q) {
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[q][c], wanted[q][c], 5) << "quadrant " << q << " channel " << c;
  }
}

TEST_F(ExportTest, AudioOfAStreamStartingAfterZeroStaysInSyncWithItsPicture) {
  // An MPEG-TS file whose streams start ten seconds in, with a white flash and
  // a beep both at one second.
  const auto path = dir_ / "late.ts";
  ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i "
                  "'color=c=black:s=64x36:r=24:d=3,drawbox=w=64:h=36:color=white:t=fill:"
                  "enable=between(t\\,1\\,1.1)' -f lavfi -i "
                  "'sine=frequency=1000:sample_rate=48000:d=3,volume=0:enable=not(between(t\\,1\\,1.1))' "
                  "-c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 -f mpegts -output_ts_offset 10 " +
                  quoted(path)));
  const auto media = import(path);
  add_clip(add_track(TrackKind::Video), media, 0, 48);

  const auto out = dir_ / "synced.mp4";
  auto stats = export_to(out);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  const auto pixels = pixel_per_frame(out, 32, 18, dir_);
  const auto flash = std::find_if(pixels.begin(), pixels.end(), [](const auto& p) { return p[0] > 128; });
  ASSERT_NE(flash, pixels.end());
  const double flash_at = static_cast<double>(flash - pixels.begin()) / 24.0;
  const auto audio = decoded_audio(out, dir_);
  const auto beep = std::find_if(audio.begin(), audio.end(), [](float v) { return std::fabs(v) > 0.05F; });
  ASSERT_NE(beep, audio.end());
  const double beep_at = static_cast<double>(beep - audio.begin()) / 2.0 / 48000.0;
  EXPECT_NEAR(flash_at, 1.0, 1.0 / 24);
  EXPECT_NEAR(beep_at, flash_at, 1.0 / 24);
}

std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in `dir` other than the media the tests made.
std::vector<std::string> hidden_files(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

TEST_F(ExportTest, OnlyAFinishedExportReplacesTheFileAtItsDestination) {
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1));
  add_clip(add_track(TrackKind::Video), media, 0, 24);
  const auto out = dir_ / "export1.mp4";
  // Cancelled before the first frame and midway, with no file there yet and
  // over an earlier export: the destination is as it was, no temporary stays.
  for (const bool earlier : {false, true}) {
    if (earlier) {
      ASSERT_TRUE(export_to(out));
    }
    const std::string before = earlier ? bytes_of(out) : std::string();
    for (const std::uint64_t stop_at : {0U, 5U}) {
      SCOPED_TRACE(fmt::format("earlier export: {}, stopped at {}", earlier, stop_at));
      std::uint64_t last = 0;
      auto stats = export_to(out, {}, [&](std::uint64_t done, std::uint64_t) {
        last = done;
        return done < stop_at;
      });
      ASSERT_FALSE(stats.has_value());
      EXPECT_EQ(stats.error().kind(), EngineErrorKind::ExportCancelled);
      EXPECT_EQ(stats.error().message(), "export cancelled");
      EXPECT_EQ(last, stop_at);
      EXPECT_EQ(std::filesystem::exists(out), earlier);
      if (earlier) {
        EXPECT_EQ(bytes_of(out), before);
      }
      EXPECT_TRUE(hidden_files(dir_).empty());
    }
  }
  // A finished one replaces it.
  ASSERT_TRUE(export_to(out, {.short_side = 96}));
  EXPECT_EQ(probe_field(out, "v", "height"), "96");
  EXPECT_TRUE(hidden_files(dir_).empty());
}

TEST_F(ExportTest, RefusalsLeaveNoFile) {
  const auto out = dir_ / "empty.mp4";
  auto empty = export_to(out);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().message(), "export: timeline has no content to export");
  EXPECT_FALSE(std::filesystem::exists(out));

  // A layer that cannot be resolved fails the export and takes its file along.
  const auto missing = add_media(48);
  add_clip(add_track(TrackKind::Video), missing, 0, 24);
  auto failed = export_to(out);
  ASSERT_FALSE(failed.has_value());
  EXPECT_FALSE(std::filesystem::exists(out));

  ExportSettings bad_rate;
  bad_rate.fps = models::Rational{0, 1};
  auto refused = export_to(out, bad_rate);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message(), "export: invalid export frame rate");
}

TEST_F(ExportTest, AFailureMidWayStopsTheExportAndTakesItsFileAlong) {
  // Good frames are already made ahead when the layer that cannot be
  // resolved comes up; the failure is still the export's result.
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1));
  const auto video = add_track(TrackKind::Video);
  add_clip(video, media, 0, 12);
  // A file that is there but is no movie: a missing one is refused before
  // the first frame.
  const auto broken = add_media(48);
  std::ofstream(engine->project().media(broken)->path) << "not a movie";
  add_clip(video, broken, 12, 12);
  const auto out = dir_ / "broken.mp4";
  const std::string earlier = "an earlier export";
  std::ofstream(out, std::ios::binary) << earlier;
  std::uint64_t written = 0;
  auto failed = export_to(out, {}, [&](std::uint64_t done, std::uint64_t) {
    written = done;
    return true;
  });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(written, 12U);
  EXPECT_EQ(bytes_of(out), earlier);
  EXPECT_TRUE(hidden_files(dir_).empty());
}

TEST_F(ExportTest, BothConversionRoutesAgreeWithinOneLevel) {
  // A moving pattern (detail in every plane), turned, scaled and faded, a
  // crossfade into the same pattern further on, and a title across the cut:
  // the frames made with every conversion on the device and with every
  // conversion on the CPU differ by at most one level in any sample.
  const auto pattern = dir_ / "pattern.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=24:d=2 "
          "-c:v libx264 -preset ultrafast -pix_fmt yuv420p " +
          quoted(pattern)));
  const auto media = import(pattern);
  const auto video = add_track(TrackKind::Video);
  const auto text_track = add_track(TrackKind::Text);
  const auto a = add_clip(video, media, 0, 24);
  add_clip(video, media, 24, 24, 24);
  models::ClipTransform turned;
  turned.position = {0.1f, -0.05f};
  turned.scale = 0.8f;
  turned.rotation = 12.0f;
  turned.opacity = 0.9f;
  ASSERT_TRUE(engine->apply(act::SetClipTransform{a, turned, std::nullopt}).has_value());
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}).has_value());
  add_text(text_track, 12, 24);

  auto gpu = compositor::gpu::init();
  ASSERT_TRUE(gpu.has_value()) << gpu.error().message();
  const models::Project& project = engine->project();
  const ExportClock clock = ExportClock::of(project, project.timeline.frame_rate);
  const auto frames = static_cast<std::uint64_t>(clock.frame_count());
  ASSERT_EQ(frames, 48U);
  const auto made_with = [&](compositor::YuvConversion conversion) {
    std::vector<SharedPlanes> out;
    auto compositor = compositor::Compositor::create(*gpu);
    EXPECT_TRUE(compositor.has_value());
    if (!compositor) return out;
    DecoderPool pool;
    ExportDevice device(*gpu, *compositor, conversion);
    ExportFrames pictures(project, pool, device, clock, frames, false);
    for (std::uint64_t i = 0; i < frames; ++i) {
      auto planes = pictures.next();
      EXPECT_TRUE(planes.has_value()) << planes.error().message();
      if (!planes) break;
      out.push_back(*planes);
    }
    return out;
  };
  const auto on_device = made_with(compositor::YuvConversion::Gpu);
  const auto on_cpu = made_with(compositor::YuvConversion::Cpu);
  ASSERT_EQ(on_device.size(), frames);
  ASSERT_EQ(on_cpu.size(), frames);
  for (std::uint64_t i = 0; i < frames; ++i) {
    const compositor::Yuv420Planes& d = *on_device[i];
    const compositor::Yuv420Planes& c = *on_cpu[i];
    ASSERT_EQ(std::tie(d.width, d.height), std::tie(c.width, c.height));
    for (const auto& [name, x, y] :
         {std::tuple{"Y", &d.y, &c.y}, std::tuple{"U", &d.u, &c.u}, std::tuple{"V", &d.v, &c.v}}) {
      ASSERT_EQ(x->size(), y->size());
      int worst = 0;
      for (std::size_t k = 0; k < x->size(); ++k)
        worst = std::max(worst, std::abs((*x)[k] - (*y)[k]));
      EXPECT_LE(worst, 1) << "frame " << i << " plane " << name;
    }
  }
}

TEST_F(ExportTest, CutsOfOneFileDecodeOnWhereTheyContinueAndSeekOnlyWhereTheyJump) {
  // A moving pattern with B-pictures and a keyframe every 24 pictures. The
  // export stops each clip's decoder at its last picture, except where the
  // next clip continues the file (a split clip): that one decodes on. Every
  // picture is the one the preview's resolution gives.
  const auto pattern = dir_ / "pattern.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=24:d=3 -c:v libx264 "
          "-preset veryfast -bf 3 -g 24 -x264-params scenecut=0 -pix_fmt yuv420p -colorspace bt709 " +
          quoted(pattern)));
  const auto media = import(pattern);
  const auto video = add_track(TrackKind::Video);
  add_clip(video, media, 0, 8, 0);
  add_clip(video, media, 8, 6, 8);    // continues: decodes on
  add_clip(video, media, 14, 6, 40);  // past the next keyframe: a seek
  add_clip(video, media, 20, 6, 2);   // back: a seek

  const models::Project& project = engine->project();
  const ExportClock clock = ExportClock::of(project, project.timeline.frame_rate);
  const auto frames = static_cast<std::uint64_t>(clock.frame_count());
  ASSERT_EQ(frames, 26U);
  support::LogCapture log;
  std::vector<SharedPlanes> exported;
  {
    DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
    ExportDevice device(false);
    ExportFrames pictures(project, pool, device, clock, frames, false);
    for (std::uint64_t i = 0; i < frames; ++i) {
      auto planes = pictures.next();
      ASSERT_TRUE(planes.has_value()) << planes.error().message();
      exported.push_back(*planes);
    }
  }
  const auto seeks = std::ranges::count_if(log.records(), [](const support::LogRecord& r) {
    return r.message.contains("seeked to keyframe");
  });
  EXPECT_EQ(seeks, 3);

  DecoderPool pool;
  GeneratorRasterizer raster;
  const compositor::CanvasSpec canvas{exported.front()->width, exported.front()->height, {}};
  for (std::uint64_t i = 0; i < frames; ++i) {
    LayerContext ctx{project, nullptr, pool, raster, canvas};
    auto layers = resolve_layers(ctx, {static_cast<std::int64_t>(i), rate()});
    ASSERT_TRUE(layers.has_value() && layers->size() == 1U);
    const auto* picture = std::get_if<compositor::Yuv420p>(&layers->front().content);
    ASSERT_NE(picture, nullptr);
    const compositor::Yuv420Planes& got = *exported[i];
    ASSERT_EQ(std::tie(got.width, got.height), std::tie(picture->width, picture->height));
    bool same = true;
    for (std::uint32_t row = 0; row < got.height; ++row) {
      same =
          same && std::equal(got.y.begin() + row * got.width, got.y.begin() + (row + 1) * got.width,
                             picture->y.begin() + row * picture->y_stride);
    }
    EXPECT_TRUE(same) << "frame " << i;
  }
}

TEST_F(ExportTest, AClipCrossfadingIntoTheRestOfItsFileDecodesNothingPastItsLastPicture) {
  // A split clip joined by a crossfade: the first half's decoder decodes on
  // from that half's last picture to the second half's first, and goes on as
  // the second half's, the one decoder of the file. It sends the packets of
  // one decoder reading the pictures the ticks show in turn, told where the
  // second half ends: nothing is decoded twice, nor past what is shown.
  const auto pattern = dir_ / "pattern.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=24:d=3 -c:v libx264 "
          "-preset veryfast -bf 3 -g 24 -x264-params scenecut=0 -pix_fmt yuv420p " +
          quoted(pattern)));
  const auto media = import(pattern);
  const auto video = add_track(TrackKind::Video);
  const auto first = add_clip(video, media, 0, 30, 0);
  const auto second = add_clip(video, media, 30, 30, 30);
  ASSERT_TRUE(engine->apply(act::AddTransition{first, "crossfade"}).has_value());
  const models::Project& project = engine->project();
  const models::Clip& left = clip(first);
  const models::Clip& right = clip(second);
  const std::int64_t fade = project.timeline.track(video)->transitions.at(0).duration;
  ASSERT_GT(fade, 2);

  DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
  GeneratorRasterizer raster;
  const compositor::CanvasSpec canvas{160, 90, {}};
  // Every tick up to the last one the crossfade shows the first half at.
  for (std::int64_t tick = 0; tick < 30 + fade / 2; ++tick) {
    LayerContext ctx{project, nullptr, pool, raster, canvas};
    ctx.forward_only = true;
    auto layers = resolve_layers(ctx, t(tick));
    ASSERT_TRUE(layers.has_value()) << layers.error().message();
    ASSERT_EQ(layers->size(), 1U) << tick;
  }
  EXPECT_EQ(pool.decoder_count(), 1U);
  auto lease = pool.get_or_open(second, media, pattern);
  ASSERT_TRUE(lease.has_value());

  auto told = VideoDecoder::open(pattern, HwAccel::Software, nullptr, 2);
  ASSERT_TRUE(told.has_value());
  for (std::int64_t tick = 0; tick < 30 + fade / 2; ++tick) {
    if (tick == 30) {
      const auto last = picture_target(right, t(59), told->keyframe_index());
      ASSERT_TRUE(last.has_value());
      told->set_end(*last);
    }
    const auto target = picture_target(tick < 30 ? left : right, t(tick), told->keyframe_index());
    ASSERT_TRUE(target.has_value());
    ASSERT_TRUE(told->decode_at(*target).has_value());
  }
  EXPECT_EQ(lease->decoder.packets_sent(), told->packets_sent());
}

TEST_F(ExportTest, ACrossfadesFramesAreTheFramesDrawnOneByOne) {
  // A moving pattern cut in two and joined by a crossfade, a title over it:
  // the export draws its frames on the CPU in order, converting the side a
  // crossfade holds once for all the frames it holds it in. Every frame is
  // the one its layers give drawn alone.
  const auto pattern = dir_ / "pattern.mp4";
  ASSERT_TRUE(
      run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=24:d=2 "
          "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace bt709 " +
          quoted(pattern)));
  const auto media = import(pattern);
  const auto video = add_track(TrackKind::Video);
  const auto a = add_clip(video, media, 0, 24);
  add_clip(video, media, 24, 24, 24);
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}).has_value());
  add_text(add_track(TrackKind::Text), 0, 48);
  const models::Project& project = engine->project();
  const std::int64_t fade = project.timeline.track(video)->transitions.at(0).duration;
  ASSERT_GT(fade, 4);

  const ExportClock clock = ExportClock::of(project, project.timeline.frame_rate);
  const auto frames = static_cast<std::uint64_t>(clock.frame_count());
  ASSERT_EQ(frames, 48U);
  DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
  ExportDevice device(false);
  ExportFrames pictures(project, pool, device, clock, frames, false);
  DecoderPool alone_pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
  GeneratorRasterizer raster;
  const compositor::CanvasSpec canvas{160, 90, project.timeline.canvas.background};
  support::ParallelFor threads(2, "test-rows");
  for (std::uint64_t i = 0; i < frames; ++i) {
    auto planes = pictures.next();
    ASSERT_TRUE(planes.has_value()) << planes.error().message();
    LayerContext ctx{project, nullptr, alone_pool, raster, canvas};
    ctx.forward_only = true;
    auto layers = resolve_layers(ctx, t(static_cast<std::int64_t>(i)));
    ASSERT_TRUE(layers.has_value()) << layers.error().message();
    compositor::Yuv420Planes reuse;
    auto alone = compositor::Compositor::composite_yuv_on_cpu(canvas, *layers, threads, reuse);
    ASSERT_TRUE(alone && *alone) << "frame " << i;
    EXPECT_TRUE((*planes)->y == (*alone)->y && (*planes)->u == (*alone)->u &&
                (*planes)->v == (*alone)->v)
        << "frame " << i;
  }
}

TEST_F(ExportTest, AClipCutInTwoAndCrossfadedIsReadOnceWithTheSamePictures) {
  // An export resolves its ticks in order: across a crossfade between the
  // two halves of a cut clip the first side's decoder goes on to the second
  // side, so one decoder reads the file, keyframes inside the fade or not; a
  // second side that starts a group of pictures later in the file has its
  // own, and so does one of a fade so long that the first side's pictures to
  // come would be more than a decoder holds. Every frame is the one drawn
  // from pictures decoded alone, each on a pool of its own.
  struct Case {
    const char* name;
    int group;                   // pictures from one keyframe to the next
    std::int64_t second_source;  // where the second clip starts in the file
    std::int64_t fade;           // ticks; 0: the crossfade's own length
    std::size_t decoders;        // open during the crossfade
  };
  const Case cases[] = {
      {"one group", 250, 24, 0, 1},
      {"keyframes inside the fade", 5, 24, 0, 1},
      {"second side a group later", 12, 40, 0, 2},
      {"a long fade", 250, 24, 36, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir_ / ("cut-" + std::to_string(c.group) + ".mp4");
    ASSERT_TRUE(run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=s=160x90:r=24:d=3 -c:v libx264 "
                    "-preset ultrafast -pix_fmt yuv420p -colorspace bt709 -g " +
                    std::to_string(c.group) + " " + quoted(file)));
    auto fresh = start_afresh(dir_ / ("cache-" + std::string(c.name)), file);
    ASSERT_TRUE(fresh);
    const auto a = add_clip(fresh->video, fresh->media, 0, 24);
    add_clip(fresh->video, fresh->media, 24, 24, c.second_source);
    ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}).has_value());
    if (c.fade > 0) {
      ASSERT_TRUE(engine->apply(act::SetTransition{a, c.fade}).has_value());
    }
    const models::Project& project = engine->project();
    const std::int64_t fade = project.timeline.track(fresh->video)->transitions.at(0).duration;
    ASSERT_GT(fade, 4);
    if (c.fade > 0) {
      ASSERT_EQ(fade, c.fade);
    }

    DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
    GeneratorRasterizer raster;
    const compositor::CanvasSpec canvas{160, 90, project.timeline.canvas.background};
    support::ParallelFor threads(2, "test-rows");
    const auto drawn = [&](const std::vector<compositor::Layer>& layers) {
      compositor::Yuv420Planes reuse;
      auto planes = compositor::Compositor::composite_yuv_on_cpu(canvas, layers, threads, reuse);
      EXPECT_TRUE(planes && *planes);
      return planes && *planes ? std::move(**planes) : compositor::Yuv420Planes{};
    };
    for (std::int64_t tick = 0; tick < 48; ++tick) {
      LayerContext ctx{project, nullptr, pool, raster, canvas};
      ctx.forward_only = true;
      auto layers = resolve_layers(ctx, t(tick));
      ASSERT_TRUE(layers.has_value()) << layers.error().message();
      if (tick >= 24 - fade / 2 && tick < 24 + fade / 2) {
        EXPECT_EQ(pool.decoder_count(), c.decoders) << tick;
      }
      DecoderPool alone_pool = DecoderPool::with_hwaccel(HwAccel::Software, 0, 2);
      LayerContext alone_ctx{project, nullptr, alone_pool, raster, canvas};
      auto alone = resolve_layers(alone_ctx, t(tick));
      ASSERT_TRUE(alone.has_value()) << alone.error().message();
      const compositor::Yuv420Planes exported = drawn(*layers);
      const compositor::Yuv420Planes expected = drawn(*alone);
      EXPECT_TRUE(exported.y == expected.y && exported.u == expected.u && exported.v == expected.v) << tick;
    }
  }
}

TEST_F(ExportTest, WholeVideoPicturesExportWithoutADevice) {
  // Cuts of video in the export's own YUV (BT.709, limited range) and a gap
  // need no compositing, and a title over them is drawn on the CPU, so the
  // export's own job opens no device for them:
  // with no Vulkan driver to load they still export. A turned picture needs
  // one, and the export names what is missing.
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1, "anull", "-colorspace bt709"));
  const auto video = add_track(TrackKind::Video);
  const auto first = add_clip(video, media, 0, 12);
  add_clip(video, media, 18, 6, 12);
  const auto out = dir_ / "cuts.mp4";
  ::setenv("VK_DRIVER_FILES", "/nonexistent/tarvane_icd.json", 1);
  ::setenv("VK_ICD_FILENAMES", "/nonexistent/tarvane_icd.json", 1);
  auto cuts = export_to(out);
  add_text(add_track(TrackKind::Text), 0, 24);
  auto titled = export_to(dir_ / "titled.mp4");
  models::ClipTransform turned;
  turned.rotation = 12.0f;
  ASSERT_TRUE(engine->apply(act::SetClipTransform{first, turned, std::nullopt}).has_value());
  auto turned_export = export_to(dir_ / "turned.mp4");
  ::unsetenv("VK_DRIVER_FILES");
  ::unsetenv("VK_ICD_FILENAMES");
  ASSERT_TRUE(cuts.has_value()) << cuts.error().message();
  EXPECT_EQ(cuts->frames, 24U);
  EXPECT_EQ(probe_field(out, "v", "nb_frames"), "24");
  ASSERT_TRUE(titled.has_value()) << titled.error().message();
  EXPECT_EQ(probe_field(dir_ / "titled.mp4", "v", "nb_frames"), "24");
  ASSERT_FALSE(turned_export.has_value());
  EXPECT_EQ(turned_export.error().message(), "export: no GPU adapter available");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "turned.mp4"));
}

TEST_F(ExportTest, ExportActionUsesTheProjectSettingsAndKeepsRevisions) {
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1));
  add_clip(add_track(TrackKind::Video), media, 0, 12);
  const auto revision = engine->revision();
  const auto undo = engine->history().undo_size();
  const auto out = dir_ / "action.mp4";
  auto outcome = engine->apply(act::Project{act::Export{out}});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
  EXPECT_EQ(*outcome, (Outcome{Outcome::Exported{{12, 160, 90}}}));
  EXPECT_EQ(engine->revision(), revision);
  EXPECT_EQ(engine->history().undo_size(), undo);
  EXPECT_EQ(probe_field(out, "v", "nb_frames"), "12");
}

TEST_F(ExportTest, HigherExportRateCoversEveryStartedFramePeriod) {
  // Ten ticks at 24 fps exported at 60 fps: ceil(10 × 60 / 24) = 25 frames,
  // with audio ending exactly with the video.
  const auto media = import(make_clip(dir_, "red.mp4", "red", 1));
  add_clip(add_track(TrackKind::Video), media, 0, 10);
  ExportSettings settings;
  settings.fps = models::Rational{60, 1};
  settings.short_side = 46;
  const auto out = dir_ / "sixty.mp4";
  auto stats = export_to(out, settings);
  ASSERT_TRUE(stats.has_value()) << stats.error().message();
  EXPECT_EQ(*stats, (ExportStats{25, 80, 46}));
  EXPECT_EQ(probe_field(out, "v", "r_frame_rate"), "60/1");
  EXPECT_EQ(probe_field(out, "v", "nb_frames"), "25");
  EXPECT_NEAR(static_cast<double>(decoded_audio(out, dir_).size()) / 2 / 48000, 25.0 / 60, 0.03);
}

TEST(ExportSettingsTest, SizesRatesAndBitRates) {
  auto project = models::Project::new_("p", {24, 1});
  struct Case {
    models::CanvasAspect aspect;
    std::optional<std::uint32_t> short_side;
    std::optional<models::Rational> fps;
    std::uint32_t width, out_height;
    std::uint64_t bit_rate;
  };
  // A resolution names the short side, so a portrait canvas keeps its
  // orientation at every size.
  const std::vector<Case> cases = {
      {models::CanvasAspect::Auto, {}, {}, 1920, 1080, 7'464'960},
      {models::CanvasAspect::Auto, 720, models::Rational{30, 1}, 1280, 720, 4'147'200},
      {models::CanvasAspect::Auto, 480, {}, 852, 480, 2'000'000},
      {models::CanvasAspect::Vertical, {}, {}, 1080, 1920, 7'464'960},
      {models::CanvasAspect::Vertical, 1080, {}, 1080, 1920, 7'464'960},
      {models::CanvasAspect::Vertical, 2160, {}, 2160, 3840, 29'859'840},
      {models::CanvasAspect::Square, 720, {}, 720, 720, 2'000'000},
  };
  for (const auto& c : cases) {
    project.timeline.canvas.aspect = c.aspect;
    auto settings = resolve_export_settings(project, {c.short_side, c.fps, {}});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->width, c.width);
    EXPECT_EQ(settings->height, c.out_height);
    EXPECT_EQ(settings->bit_rate, c.bit_rate);
    EXPECT_EQ(settings->crf, 18);
    EXPECT_TRUE(settings->prefer_hardware);
    EXPECT_FALSE(settings->audio);
  }
  project.timeline.frame_rate = {0, 1};
  EXPECT_EQ(resolve_export_settings(project, {}).error().message(),
            "export: invalid timeline frame rate");
}

TEST(ExportAudioTest, PlanKeepsOnlyAudibleClips) {
  auto project = models::Project::new_("p", {24, 1});
  EXPECT_FALSE(export_audio_plan(project).has_value());
  EXPECT_EQ(ticks_to_audio_frames(24, {24, 1}), 48'000);
  EXPECT_EQ(ticks_to_audio_frames(1, {30000, 1001}), 1601);
  EXPECT_EQ(ticks_to_audio_frames(5, {0, 1}), 0);
}

}  // namespace
}  // namespace tarvane::engine
