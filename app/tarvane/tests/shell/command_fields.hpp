/*
 * Gives the tests an equality for worker commands by viewing each command as a tuple of references
 * to its fields. same() first compares the kinds, then visits one command, takes the other as the
 * same type and compares the two tuples. The overload of fields() is chosen by the command's type,
 * so a new kind needs a view here before it can be compared. The views are kept by hand: a field
 * left out of its tuple takes no part in the comparison.
 */
#pragma once
// Field-by-field views of the worker's commands the shell's handlers send,
// and the comparison built on them.

#include <gtest/gtest.h>

#include <tuple>
#include <type_traits>
#include <variant>

#include "workers/preview_command.hpp"

namespace tarvane::shell::testing {

namespace wc = workers::cmd;

// std::tie holds references into `c`, so a view must not outlive its command. Values compare with
// their own ==, which means floating-point fields must match exactly.
inline auto fields(const wc::SetClipSpeed& c) { return std::tie(c.clip, c.num, c.den, c.reversed); }
inline auto fields(const wc::SetClipPitch& c) { return std::tie(c.clip, c.preserve); }
inline auto fields(const wc::SetDenoise& c) { return std::tie(c.clip, c.denoise); }
inline auto fields(const wc::SetClipAudio& c) {
  return std::tie(c.clip, c.volume, c.fade_in_s, c.fade_out_s);
}
inline auto fields(const wc::DuckUnderVoice& c) { return std::tie(c.music); }
inline auto fields(const wc::DetectBeats& c) { return std::tie(c.clip); }
inline auto fields(const wc::ClearBeats& c) { return std::tie(c.clip); }
inline auto fields(const wc::SetClipCrop& c) {
  return std::tie(c.clip, c.crop, c.flip_h, c.flip_v, c.also);
}
inline auto fields(const wc::SetTransform& c) { return std::tie(c.clip, c.tick, c.transform, c.also); }
inline auto fields(const wc::FitFill& c) { return std::tie(c.clip, c.tick, c.mode, c.also); }
inline auto fields(const wc::SetGenerator& c) { return std::tie(c.clip, c.generator); }
inline auto fields(const wc::ResizeShape& c) { return std::tie(c.clip, c.width, c.height); }
inline auto fields(const wc::PreviewShapeSize& c) {
  return std::tie(c.clip, c.tick, c.width, c.height);
}
inline auto fields(const wc::PreviewGenerator& c) { return std::tie(c.clip, c.generator, c.tick); }
inline auto fields(const wc::ClearOverride& c) { return std::tie(c.tick); }
inline auto fields(const wc::Refresh& c) { return std::tie(c.tick); }
inline auto fields(const wc::SetParamKeyframe& c) {
  return std::tie(c.clip, c.param, c.tick, c.value, c.easing);
}
inline auto fields(const wc::RemoveParamKeyframe& c) { return std::tie(c.clip, c.tick, c.param); }
inline auto fields(const wc::SetSpeedCurve& c) { return std::tie(c.clip, c.points); }
inline auto fields(const wc::SetSpeedCurvePoint& c) { return std::tie(c.clip, c.index, c.value); }
inline auto fields(const wc::AddEffect& c) { return std::tie(c.clip, c.effect_id, c.also); }
inline auto fields(const wc::AddTransition& c) { return std::tie(c.clip, c.transition_id, c.tick); }
inline auto fields(const wc::RemoveEffect& c) { return std::tie(c.clip, c.index); }
inline auto fields(const wc::RemoveTransition& c) { return std::tie(c.clip); }
inline auto fields(const wc::SetEffectParam& c) {
  return std::tie(c.clip, c.param, c.index, c.value, c.also);
}
inline auto fields(const wc::SetTransitionDuration& c) { return std::tie(c.clip, c.duration); }
inline auto fields(const wc::RemoveKeyframes& c) { return std::tie(c.clip, c.tick); }
inline auto fields(const wc::RetimeKeyframes& c) {
  return std::tie(c.clip, c.from_tick, c.to_tick);
}
// Commands without fields give empty tuples, which are always equal, so the kind alone decides.
// They still need a view, since same() fails the test for a kind that has none.
inline auto fields(const wc::Autosave&) { return std::tie(); }
inline auto fields(const wc::NewSession&) { return std::tie(); }
inline auto fields(const wc::CloseSession&) { return std::tie(); }
inline auto fields(const wc::CancelExport&) { return std::tie(); }
inline auto fields(const wc::Open& c) { return std::tie(c.path); }
inline auto fields(const wc::Save& c) { return std::tie(c.path); }
// The claim that a restore carries along is not compared, so an expected command can be built from
// the slot and the source alone.
inline auto fields(const wc::RestoreAutosave& c) { return std::tie(c.autosave, c.source); }
inline auto fields(const wc::Export& c) { return std::tie(c.path, c.short_side, c.fps, c.crf); }

// Same kind and the same fields; a kind without a view fails the test.
inline bool same(const workers::PreviewCommand& a, const workers::PreviewCommand& b) {
  // Has to come first: std::get<T>(b) below throws when `b` holds another kind.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Only overloads declared above this function are found here, because the commands live in
        // another namespace; a view added below it would count as missing.
        if constexpr (requires { fields(x); }) {
          return fields(x) == fields(std::get<T>(b));
        } else {
          // ADD_FAILURE records the failure and carries on, so it can be used in a function that
          // returns a value, where a fatal assertion cannot.
          ADD_FAILURE() << "no field view for command kind " << a.index();
          return false;
        }
      },
      a);
}

}  // namespace tarvane::shell::testing
