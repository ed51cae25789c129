#include <cmath>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

TEST(Catalogues, Lookups) {
  EXPECT_EQ(effect_catalog::all().size(), 10u);
  EXPECT_EQ(transition_catalog::all().size(), 8u);
  EXPECT_EQ(effect_catalog::find("Glow"), nullptr);
  EXPECT_EQ(effect_catalog::find("glow "), nullptr);
  const EffectDef* glow = effect_catalog::find("glow");
  ASSERT_NE(glow, nullptr);
  ASSERT_EQ(glow->params.size(), 2u);
  EXPECT_EQ(glow->params[0].id, "threshold");
  EXPECT_EQ(glow->params[1].id, "intensity");
  EXPECT_EQ(transition_catalog::find("slide")->name, "Slide");
  EXPECT_EQ(transition_catalog::find("Slide"), nullptr);
}

TEST(EffectInstance, ParamValues) {
  EXPECT_EQ((EffectInstance{"grain", {}}).param_value("seed", 0), 0.0f);
  EXPECT_EQ((EffectInstance{"gaussian_blur", {}}).param_value("radius", 0), 4.0f);
  EXPECT_EQ((EffectInstance{"gaussian_blur", {}}).param_value("amount", 0), std::nullopt);
  EXPECT_EQ((EffectInstance{"nope", {}}).param_value("amount", 0), std::nullopt);
  EffectInstance px{"pixelate", {}};
  ASSERT_TRUE(px.set_param_keyframe(0, 10, Easing::linear(), 16.0f));
  EXPECT_EQ(px.params.at("size"), Param::keyframed({{10, 16.0f, {}}}));
  EXPECT_EQ(px.definition().value()->name, "Pixelate");
  EXPECT_EQ((EffectInstance{"blur", {}}).definition().error().text, "unknown effect 'blur'");
  EffectInstance bad{"glow", {{"radius", Param::constant(1.0f)}}};
  EXPECT_EQ(bad.validate().error().text, "effect 'glow' has no parameter 'radius'");
  EffectInstance range{"glow", {{"threshold", Param::constant(2.0f)}}};
  EXPECT_EQ(range.validate().error().text, "threshold = 2 out of range [0, 1]");
}

TEST(Effects, ProjectEdits) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 0);
  EXPECT_EQ(f.project.add_effect(ClipId{999999}, "blur").error().text, "unknown effect 'blur'");
  const ClipId a = f.add(f.audio, 0, 10, 0);
  EXPECT_EQ(f.project.add_effect(a, "glow").error().kind, ModelErrorKind::TrackCannotHold);
  ASSERT_TRUE(f.project.add_effect(c, "gaussian_blur"));
  EXPECT_TRUE(f.project.set_effect_param(c, 0, 0, 64.0f));
  EXPECT_EQ(f.project.set_effect_param(c, 0, 0, 64.5f).error().text, "radius = 64.5 out of range [0, 64]");
  EXPECT_EQ(f.project.set_effect_param(c, 0, 0, NAN).error().text, "radius = NaN out of range [0, 64]");
  EXPECT_EQ(f.project.set_effect_param(c, 3, 0, 1.0f).error().text, "effect index 3 out of range");
  f.project.clip_mut(c)->effects = {{"vignette", {}}, {"glow", {}}};
  ASSERT_TRUE(f.project.remove_effect(c, 0));
  ASSERT_EQ(f.clip(c).effects.size(), 1u);
  EXPECT_EQ(f.clip(c).effects[0].effect_id, "glow");
  EXPECT_EQ(f.project.remove_effect(c, 1).error().text, "effect index 1 out of range");
}

TEST(Transitions, AddSetRemoveAndPrune) {
  Fixture f;
  const ClipId l = f.add(f.video, 0, 48, 0);
  const ClipId r = f.add(f.video, 0, 48, 48);
  const ClipId gap = f.add(f.video, 0, 10, 97);
  EXPECT_EQ(f.project.add_transition(l, "fade").error().text, "unknown transition 'fade'");
  ASSERT_TRUE(f.project.add_transition(l, "crossfade"));
  const Track* t = f.project.timeline.track(f.video);
  ASSERT_EQ(t->transitions.size(), 1u);
  EXPECT_EQ(t->transitions[0], (Transition{l, r, "crossfade", 24}));
  EXPECT_EQ(f.project.add_transition(r, "crossfade").error().text, "clip has no abutting clip to its right");
  EXPECT_EQ(f.project.add_transition(gap, "crossfade").error().text, "clip has no abutting clip to its right");
  ASSERT_TRUE(f.project.set_transition(l, -5));
  EXPECT_EQ(t->transitions[0].duration, 1);
  ASSERT_TRUE(f.project.set_transition(l, 10000));
  EXPECT_EQ(t->transitions[0].duration, 10000);
  ASSERT_TRUE(f.project.add_transition(l, "wipe_left"));
  EXPECT_EQ(t->transitions[0], (Transition{l, r, "wipe_left", 24}));
  EXPECT_EQ(f.project.remove_transition(r).error().text, "clip has no transition at its right junction");
  EXPECT_EQ(f.project.set_transition(r, 5).error().text, "clip has no transition at its right junction");
  EXPECT_EQ(t->transition_after(l)->transition_id, "wipe_left");

  EXPECT_EQ(f.project.first_track_with_transitions(), f.video);
  EXPECT_TRUE(f.project.tracks_check());
  const TransitionsSnapshot snap = f.project.transitions_snapshot();
  ASSERT_TRUE(f.project.move_clip(r, f.video, at24(49)));
  EXPECT_FALSE(f.project.timeline.track(f.video)->abuts(l, r));
  EXPECT_TRUE(f.project.prune_transitions());
  EXPECT_FALSE(f.project.prune_transitions());
  EXPECT_TRUE(f.project.timeline.track(f.video)->transitions.empty());
  f.project.restore_transitions(snap);
  EXPECT_EQ(f.project.timeline.track(f.video)->transitions[0].transition_id, "wipe_left");
  ASSERT_TRUE(f.project.remove_transition(l));
  EXPECT_FALSE(f.project.first_track_with_transitions());
}

}  // namespace
}  // namespace tarvane::models
