// Keyframes set on a clip's pictures stay on those pictures through any run
// of cuts, rolls, slips, slides and trims of its parts: wherever a part
// shows a picture, it shows the animation the whole showed on it.

#include <gtest/gtest.h>

#include <random>

#include "tarvane/models/cut_edits.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// The media is at the timeline's rate, so a picture is a source tick.
constexpr std::int64_t kSourceStart = 500;
constexpr std::int64_t kSourceLength = 400;

struct Look {
  float opacity;
  float scale;
};

// local counts ticks from the clip's own start and may be fractional, since at double speed every
// other picture falls between two ticks.
Look look_at(const Clip& c, double local) {
  return {c.transform.opacity.sample(local), c.transform.scale.sample(local)};
}

TEST(KeysOnPictures, AnyRunOfCutEditsKeepsTheAnimationOnItsPictures) {
  const struct {
    const char* name;
    Rational speed;
    bool reversed;
  } kinds[] = {{"at its own speed", {1, 1}, false},
               {"at twice the speed", {2, 1}, false},
               {"reversed", {1, 1}, true}};
  for (const auto& kind : kinds) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
      SCOPED_TRACE(fmt::format("{}, seed {}", kind.name, seed));
      Fixture f(2000);
      const ClipId first = f.add(f.video, kSourceStart, kSourceLength, 100);
      // The speed is set before the keys, because the keys are placed by the clip's length and
      // that is read back once the speed is in force.
      ASSERT_TRUE(f.project.set_clip_speed(first, kind.speed, kind.reversed));
      Clip& c = *f.project.clip_mut(first);
      const std::int64_t length = c.timeline.duration.value;
      const auto at = [length](double fraction) {
        return static_cast<std::int64_t>(fraction * static_cast<double>(length));
      };
      c.transform.opacity = Param::keyframed(
          {{at(0.08), 1.0f, Easing::ease_in_out()}, {at(0.5), 0.1f, {}}, {at(0.87), 0.8f, {}}});
      // The last key sits on length - 1, the last tick the clip shows, because a clip's end is
      // exclusive.
      c.transform.scale = Param::keyframed(
          {{0, 0.5f, Easing::bezier(0.2f, 0.9f, 0.3f, 1.4f)}, {length - 1, 1.5f, {}}});
      // A copy rather than a reference: c refers into the project, which the edits below change,
      // while the expected look has to stay that of the uncut clip.
      const Clip whole = c;
      // What the whole shows on each of its pictures: the tick of the whole
      // that shows it, at its speed and in its direction.
      const double speed =
          static_cast<double>(kind.speed.num) / static_cast<double>(kind.speed.den);
      // Reversed, the first tick shows the last picture: 899 gives 500 + 400 - 1 - 899 = 0. At
      // double speed picture 501 gives 1 / 2 = 0.5. A slip or an outward trim can ask for a
      // picture outside 500..899; picture 490 at normal speed samples the whole at local -10.
      const auto expected = [&](std::int64_t picture) {
        const double from_first =
            kind.reversed ? static_cast<double>(kSourceStart + kSourceLength - 1 - picture)
                          : static_cast<double>(picture - kSourceStart);
        return look_at(whole, from_first / speed);
      };

      // The seed fixes the run, so a failure can be repeated from its trace. That holds for one
      // standard library only, since uniform_int_distribution may draw other numbers in another.
      std::mt19937 random(seed);
      const auto pick = [&](std::int64_t from, std::int64_t to) {
        return std::uniform_int_distribution<std::int64_t>(from, to)(random);
      };
      for (int step = 0; step < 60; ++step) {
        const std::vector<const Clip*> clips = f.project.timeline.track(f.video)->clips_sorted();
        const Clip& k =
            *clips[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(clips.size()) - 1))];
        // The id and the bounds are copied out first, as k refers to a clip in the timeline that
        // the edit is about to change.
        const ClipId id = k.id;
        const std::int64_t start = k.timeline.start.value;
        const std::int64_t end = k.timeline.end_value();
        std::string what;
        // An edit may be refused; its result is dropped and the pictures are checked all the same.
        // A roll with no touching clip after it does nothing and leaves what empty.
        switch (pick(0, 4)) {
          case 0:
            what = "split";
            (void)f.project.split_clip(id, at24(pick(start + 1, end - 1)));
            break;
          case 1:
            if (const auto after = touching_clip_after(f.project, id)) {
              what = "roll";
              (void)roll_cut(f.project, id, *after,
                             at24(pick(start + 1, f.clip(*after).timeline.end_value() - 1)));
            }
            break;
          case 2:
            what = "slip";
            (void)slip_clip(f.project, id, at24(pick(-60, 60)));
            break;
          case 3:
            what = "slide";
            (void)slide_clip(f.project, id, at24(start + pick(-40, 40)));
            break;
          default: {
            what = "trim";
            // A free edge only: the last part's end, or the first part's start.
            const bool last = clips.back()->id == id;
            // A lone part is both last and first, and then its end is the edge trimmed. The max
            // keeps at least one tick.
            if (last)
              (void)f.project.trim_clip(
                  id, range24(start, std::max<std::int64_t>(end - start + pick(-50, 50), 1)));
            // The end stays put while the start moves, so the length is worked out again from it.
            // The clamp keeps the start at 0 or later and leaves at least one tick. A part in the
            // middle is left alone.
            if (!last && clips.front()->id == id) {
              const std::int64_t from = std::clamp<std::int64_t>(start + pick(-50, 50), 0, end - 1);
              (void)f.project.trim_clip(id, range24(from, end - from));
            }
          }
        }
        SCOPED_TRACE(fmt::format("step {}: {} of clip {}", step, what, id.value));
        for (const Clip* part : f.project.timeline.track(f.video)->clips_sorted()) {
          for (std::int64_t tick = part->timeline.start.value; tick < part->timeline.end_value();
               ++tick) {
            // The part itself says which picture it shows here, so the check needs no record of
            // the edits that led to it.
            const auto picture = part->source_time_at(at24(tick));
            ASSERT_TRUE(picture && *picture);
            const Look was = expected((*picture)->value);
            const Look is = look_at(*part, static_cast<double>(tick - part->timeline.start.value));
            // A mismatch ends the whole test, so the first bad tick is reported under its kind,
            // seed and step without a flood of later ones.
            ASSERT_NEAR(is.opacity, was.opacity, 1e-3)
                << "clip " << part->id.value << " at " << tick;
            ASSERT_NEAR(is.scale, was.scale, 1e-3) << "clip " << part->id.value << " at " << tick;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::models
