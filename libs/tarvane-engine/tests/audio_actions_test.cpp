// Ducking and beat detection on real audio files made by the ffmpeg tool.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine_fixture.hpp"
#include "tarvane/engine/clip_pauses.hpp"
#include "tarvane/models/ducking.hpp"

using namespace tarvane;
using namespace tarvane::engine;

class AudioActionsTest : public test_support::EngineTest {
 protected:
  std::filesystem::path make_audio(const std::string& name, const std::string& expr, int seconds) {
    const auto path = dir_ / name;
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i \"aevalsrc=" + expr +
                            ":s=44100:d=" + std::to_string(seconds) + "\" -ac 2 -c:a pcm_s16le '" +
                            path.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
  }
  // Imports the file and places all of it on a new audio track at `at`.
  models::ClipId place(const std::filesystem::path& file, std::int64_t at = 0) {
    auto imported = engine->apply(act::Project{act::Import{file.string()}});
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message());
    const auto media_id = imported->get_if<Outcome::Imported>()->media;
    const auto* media = engine->project().media(media_id);
    const auto track = add_track(models::TrackKind::Audio);
    auto out = engine->apply(act::AddClip{track, media_id, {{0, media->frame_rate}, media->duration}, t(at)});
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return models::ClipId{out->change()->id};
  }
};

TEST_F(AudioActionsTest, BeatsOfAClickTrackAreHalfASecondApartInSourceTicks) {
  const auto clip_id = place(make_audio("clicks.wav", "'if(lt(mod(t,0.5),0.01),sin(2*PI*1000*t),0)'", 8));
  ASSERT_TRUE(engine->apply(act::DetectBeats{clip_id}));
  const auto& c = clip(clip_id);
  ASSERT_GE(c.beats.size(), 8u);
  const auto rate = c.content.media()->source.start.rate;
  const double ticks_per_beat = 0.5 * rate.num / rate.den;
  for (std::size_t i = 1; i < c.beats.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(c.beats[i] - c.beats[i - 1]), ticks_per_beat, ticks_per_beat * 0.05);
  }
  ASSERT_TRUE(engine->undo());
  EXPECT_TRUE(clip(clip_id).beats.empty());
}

// A clip whose sound has no beat (a held tone, here the part of a file after
// its clicks) is refused in words and keeps the beats it had: the detection
// gave an even grid over the tone before.
TEST_F(AudioActionsTest, SoundWithoutABeatIsRefusedAndKeepsTheBeatsItHad) {
  const auto clip_id = place(
      make_audio("clicks-then-tone.wav",
                 "'if(lt(t,10),lt(mod(t,0.5),0.01)*sin(2*PI*1000*t),0.3*sin(2*PI*440*t))'", 16));
  ASSERT_TRUE(engine->apply(act::DetectBeats{clip_id}));
  const auto beats = clip(clip_id).beats;
  ASSERT_GE(beats.size(), 20u);
  // Only the tone's six seconds.
  const auto per_second = rate().num / rate().den;
  ASSERT_TRUE(engine->apply(act::TrimClip{clip_id, range(10 * per_second, 6 * per_second)}));
  const auto& source = clip(clip_id).content.media()->source;
  ASSERT_EQ(source.start.value * source.start.rate.den, 10 * source.start.rate.num);
  const auto before = engine->project();
  const auto steps = engine->history().undo_size();
  auto out = engine->apply(act::DetectBeats{clip_id});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message(),
            "invalid parameter: no steady beat was found in the clip's sound");
  EXPECT_EQ(engine->project(), before);
  EXPECT_EQ(engine->history().undo_size(), steps);
}

// Beats in seconds of the clip's file.
std::vector<double> beat_seconds(const models::Clip& c) {
  const auto rate = c.content.media()->source.start.rate;
  std::vector<double> out;
  for (const std::int64_t b : c.beats) out.push_back(static_cast<double>(b) * rate.den / rate.num);
  return out;
}

double bpm_of(const std::vector<double>& beats) {
  return 60.0 * static_cast<double>(beats.size() - 1) / (beats.back() - beats.front());
}

// A click every 0.5 s for a minute: each beat on its click to 10 ms, the
// tempo to 0.1 bpm, none missing.
TEST_F(AudioActionsTest, BeatsOfAMinuteOfClicksFallOnEveryClick) {
  const auto clip_id = place(make_audio("clicks.wav", "'if(lt(mod(t,0.5),0.01),sin(2*PI*1000*t),0)'", 60));
  ASSERT_TRUE(engine->apply(act::DetectBeats{clip_id}));
  const auto beats = beat_seconds(clip(clip_id));
  EXPECT_EQ(beats.size(), 120u);
  for (std::size_t k = 0; k < beats.size(); ++k) EXPECT_NEAR(beats[k], 0.5 * static_cast<double>(k), 0.010) << k;
  EXPECT_NEAR(bpm_of(beats), 120.0, 0.1);
}

// Music made of a kick on each beat, a hat between them and a chord that
// changes every bar, and a click track of the same beats: the music's beats
// lie within 20 ms of the click track's, at the same tempo. With a snare on
// every other beat, 174 bpm was found at 87, the tempo the search prefers.
TEST_F(AudioActionsTest, BeatsOfMusicMatchAClickTrackMadeFromIt) {
  const struct {
    double bpm;
    bool backbeat;
  } pieces[] = {{97.0, false}, {174.0, true}};
  for (const auto& piece : pieces) {
    SCOPED_TRACE(fmt::format("{} bpm{}", piece.bpm, piece.backbeat ? " with a backbeat" : ""));
    const std::string period = fmt::format("(60/{})", piece.bpm);
    const std::string beat = fmt::format("mod(t-0.23,{})", period);
    const std::string after = fmt::format("mod(t-0.23+{}/2,{})", period, period);
    const std::string chord = fmt::format(
        "(0.12*sin(2*PI*(220+55*mod(floor((t-0.23)/(4*{})),3))*t)+0.08*sin(2*PI*330*t))", period);
    const std::string snare =
        piece.backbeat
            ? fmt::format("+0.3*mod(floor((t-0.23)/{}),2)*(2*random(1)-1)*exp(-25*{})", period, beat)
            : "";
    const std::string music_expr = fmt::format(
        "'gte(t,0.23)*(0.7*sin(2*PI*60*{0})*exp(-18*{0})+0.25*(2*random(0)-1)*exp(-70*{1}){3})+{2}'", beat,
        after, chord, snare);
    const std::string click_expr = fmt::format("'gte(t,0.23)*lt({},0.01)*sin(2*PI*1000*t)'", beat);
    const auto music = place(make_audio(fmt::format("music{}.wav", piece.bpm), music_expr, 40));
    const auto clicks = place(make_audio(fmt::format("clicks{}.wav", piece.bpm), click_expr, 40));
    ASSERT_TRUE(engine->apply(act::DetectBeats{music}));
    ASSERT_TRUE(engine->apply(act::DetectBeats{clicks}));
    const auto found = beat_seconds(clip(music));
    const auto truth = beat_seconds(clip(clicks));
    ASSERT_GE(static_cast<double>(truth.size()), 39.5 * piece.bpm / 60.0);
    ASSERT_EQ(found.size(), truth.size());
    for (std::size_t k = 0; k < found.size(); ++k) EXPECT_NEAR(found[k], truth[k], 0.020) << k;
    EXPECT_NEAR(bpm_of(truth), piece.bpm, 0.1);
    EXPECT_NEAR(bpm_of(found), piece.bpm, 0.1);
  }
}

TEST_F(AudioActionsTest, MusicDipsWhileTheVoiceSpeaksAndUndoRestoresIt) {
  const auto voice = place(make_audio("voice.wav", "'if(between(t,1,2),0.5*sin(2*PI*800*t),0)'", 4));
  const auto music = place(make_audio("music.wav", "'0.2*sin(2*PI*220*t)'", 4));
  const auto before = engine->project();
  auto out = engine->apply(act::Duck{{voice}, {music}});
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(*out->change(), Change::updated(music));
  const auto& m = clip(music);
  ASSERT_FALSE(m.volume.is_constant());
  const auto at = [&](double seconds) {
    return m.volume.sample(seconds * rate().num / rate().den, 1.0f);
  };
  EXPECT_NEAR(at(0.5), 1.0f, 0.02f);
  EXPECT_NEAR(at(1.6), 0.34f, 0.05f);
  EXPECT_NEAR(at(3.5), 1.0f, 0.05f);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project(), before);
}

// Each voice file starts its first sound 10 ms later than the one before, so
// the sound falls at a different place of the gain curve's 10 ms points
// against the timeline's frames: wherever it falls, the music keeps its level
// until the voice starts and is back at it once the voice has stopped.
TEST_F(AudioActionsTest, MusicKeepsItsLevelUntilTheVoiceStartsWhereverItsFirstSoundFalls) {
  const auto music = place(make_audio("music.wav", "'0.2*sin(2*PI*220*t)'", 12));
  const std::int64_t second = rate().num / rate().den;
  const std::int64_t start = 8 * second;
  for (int onset = 0; onset < 25; ++onset) {
    const std::string sound = fmt::format("'if(between(t,{0},{0}+2),0.5*sin(2*PI*800*t),0)'", onset / 100.0);
    const auto voice = place(make_audio(fmt::format("voice{}.wav", onset), sound, 3), start);
    ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
    const models::Param& volume = clip(music).volume;
    ASSERT_FALSE(volume.is_constant());
    for (std::int64_t tick = 0; tick < start; ++tick) {
      ASSERT_GE(volume.sample(static_cast<double>(tick), 1.0f), 0.999f)
          << "sound at +" << onset << "0 ms, music at " << tick;
    }
    EXPECT_LT(volume.sample(static_cast<double>(start + second / 2), 1.0f), 0.5f) << "sound at +" << onset << "0 ms";
    for (std::int64_t tick = start + 4 * second; tick < 12 * second; ++tick) {
      ASSERT_GE(volume.sample(static_cast<double>(tick), 1.0f), 0.99f)
          << "sound at +" << onset << "0 ms, music at " << tick;
    }
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->apply(act::RemoveClip{voice}));
  }
}

// Two copies of one music clip with the user's own volume keys: one ducked
// under the voice, pressed again, then again after the voice has moved; the
// other ducked once with the voice where it ended. Both curves are the same,
// and the user's keys are still the user's.
TEST_F(AudioActionsTest, ADuckReplacesTheDuckBeforeIt) {
  const auto music_file = make_audio("music.wav", "'0.2*sin(2*PI*220*t)'", 12);
  const auto voice = place(make_audio("voice.wav", "'if(between(t,0.2,2.2),0.5*sin(2*PI*800*t),0)'", 3));
  const std::int64_t second = rate().num / rate().den;
  const auto music = place(music_file);
  const auto reference = place(music_file);
  for (const auto id : {music, reference}) {
    for (const auto& [tick, level] : {std::pair{0, 0.8f}, {10 * second, 0.4f}}) {
      ASSERT_TRUE(engine->apply(act::SetParamKeyframe{id, models::ClipParam::volume(), t(tick),
                                                      models::ParamValue::scalar(level), models::Easing{}}));
    }
  }
  const models::Param own = clip(music).volume;
  const auto voice_track = *engine->project().timeline.track_of_clip(voice);

  ASSERT_TRUE(engine->apply(act::MoveClip{voice, voice_track, t(2 * second)}));
  ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
  const models::Param first = clip(music).volume;
  ASSERT_NE(first, own);
  // A press that would change nothing says so and adds no undo step.
  const auto depth = engine->history().undo_size();
  for (int press = 0; press < 2; ++press) {
    const auto again = engine->apply(act::Duck{{voice}, {music}});
    ASSERT_FALSE(again) << "press " << press + 2;
    EXPECT_EQ(again.error().message(),
              "invalid parameter: the music is already ducked under this voice");
    EXPECT_EQ(clip(music).volume, first) << "press " << press + 2;
  }
  EXPECT_EQ(engine->history().undo_size(), depth);

  ASSERT_TRUE(engine->apply(act::MoveClip{voice, voice_track, t(7 * second + second / 3)}));
  ASSERT_TRUE(engine->apply(act::Duck{{voice}, {music}}));
  ASSERT_TRUE(engine->apply(act::Duck{{voice}, {reference}}));
  const models::Param& moved = clip(music).volume;
  EXPECT_EQ(moved, clip(reference).volume);
  EXPECT_EQ(models::without_ducking(moved), own);
  for (std::int64_t tick = 0; tick < 7 * second + second / 3; ++tick) {
    ASSERT_NEAR(moved.sample(static_cast<double>(tick), 1.0f), own.sample(static_cast<double>(tick), 1.0f), 0.001f)
        << "music at " << tick;
  }
}

// The sound edits read the clip's file: one that has gone away since the
// project was opened is named, and why, in the refusal, as the export names
// it, and nothing changes.
TEST_F(AudioActionsTest, AnEditThatListensToAFileGoneAwayNamesIt) {
  const auto voice_file = make_audio("voice.wav", "'if(between(t,1,2),0.5*sin(2*PI*800*t),0)'", 4);
  const auto voice = place(voice_file);
  const auto music = place(make_audio("music.wav", "'0.2*sin(2*PI*220*t)'", 4));
  std::filesystem::remove(voice_file);
  const auto before = engine->project();
  const std::vector<models::ClipId> both{voice, music};
  const std::vector<std::pair<std::string, std::function<std::string()>>> edits{
      {"remove pauses",
       [&] {
         const auto cut = pause_cuts(engine->project(), both, PauseCut{500000, 100000}, true);
         return cut ? std::string("made") : cut.error().message();
       }},
      {"duck",
       [&] {
         const auto out = engine->apply(act::Duck{{voice}, {music}});
         return out ? std::string("made") : out.error().message();
       }},
      {"beats",
       [&] {
         const auto out = engine->apply(act::DetectBeats{voice});
         return out ? std::string("made") : out.error().message();
       }},
      {"synchronise by sound",
       [&] {
         const auto out = engine->apply(act::SyncBySound{both});
         return out ? std::string("made") : out.error().message();
       }},
  };
  for (const auto& [name, edit] : edits) {
    EXPECT_EQ(edit(), "cannot read " + voice_file.string() + ": the file doesn't exist") << name;
    EXPECT_EQ(engine->project(), before) << name;
  }
}
