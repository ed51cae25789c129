#include "validate/action_text.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tarvane/ai/validate/number_text.hpp"

namespace tarvane::ai::validate::testing {

namespace {

namespace act = engine::act;
using validate::plain_number_f32;

std::string t(const models::RationalTime& v) {
  return fmt::format("{}@{}/{}", v.value, v.rate.num, v.rate.den);
}
std::string r(const models::TimeRange& v) {
  return fmt::format("{}+{}", t(v.start), t(v.duration));
}
std::string f(float v) { return plain_number_f32(v); }

std::string generator(const models::Generator& g) {
  using G = models::Generator;
  if (const auto* x = g.get_if<G::Text>()) {
    return fmt::format("Text('{}' size={})", x->content, f(x->style.size));
  }
  if (const auto* x = g.get_if<G::SolidColor>())
    return fmt::format("Solid({})", fmt::join(x->rgba, ","));
  if (const auto* x = g.get_if<G::Shape>()) {
    return fmt::format("Shape({} {} {}x{})",
                       x->shape == models::Shape::Ellipse ? "ellipse" : "rectangle",
                       fmt::join(x->rgba, ","), f(x->width), f(x->height));
  }
  return "Other";
}

std::string param(const models::ClipParam& p) { return models::to_string(p); }

std::string value(const models::ParamValue& v) {
  if (const float* s = v.as_scalar()) return f(*s);
  const models::Vec2* p = v.as_vec2();
  return fmt::format("[{}, {}]", f(p->x), f(p->y));
}

std::string easing(const models::Easing& e) {
  switch (e.kind) {
    case models::Easing::Kind::Linear:
      return "linear";
    case models::Easing::Kind::EaseIn:
      return "ease_in";
    case models::Easing::Kind::EaseOut:
      return "ease_out";
    case models::Easing::Kind::EaseInOut:
      return "ease_in_out";
    case models::Easing::Kind::Bezier:
      return "bezier";
  }
  return "?";
}

template <class Ids>
std::string ids(const Ids& list) {
  std::vector<std::uint64_t> v;
  for (const auto& id : list) v.push_back(id.value);
  return fmt::format("[{}]", fmt::join(v, ","));
}

struct Describe {
  std::string operator()(const act::AddTrack& a) const {
    return fmt::format("AddTrack kind={} name='{}' index={}", models::to_string(a.kind), a.name,
                       a.index ? std::to_string(*a.index) : "none");
  }
  std::string operator()(const act::AddClip& a) const {
    return fmt::format("AddClip track={} media={} source={} start={}", a.track.value, a.media.value,
                       r(a.source), t(a.start));
  }
  std::string operator()(const act::AddGenerated& a) const {
    return fmt::format("AddGenerated track={} {} range={}", a.track.value, generator(a.generator),
                       r(a.range));
  }
  std::string operator()(const act::SetGenerator& a) const {
    return fmt::format("SetGenerator clip={} {}", a.clip.value, generator(a.generator));
  }
  std::string operator()(const act::SetClipTransform& a) const {
    const auto& x = a.transform;
    return fmt::format(
        "SetClipTransform clip={} pos=[{}, {}] anchor=[{}, {}] scale={} rot={} opacity={} at={}",
        a.clip.value, f(x.position.x), f(x.position.y), f(x.anchor_point.x), f(x.anchor_point.y),
        f(x.scale), f(x.rotation), f(x.opacity), a.at ? t(*a.at) : "none");
  }
  std::string operator()(const act::SetParamKeyframe& a) const {
    return fmt::format("SetParamKeyframe clip={} {} at={} value={} {}", a.clip.value,
                       param(a.param), t(a.at), value(a.value), easing(a.easing));
  }
  std::string operator()(const act::RemoveParamKeyframe& a) const {
    return fmt::format("RemoveParamKeyframe clip={} {} at={}", a.clip.value, param(a.param),
                       t(a.at));
  }
  std::string operator()(const act::SetParamConstant& a) const {
    return fmt::format("SetParamConstant clip={} {} value={}", a.clip.value, param(a.param),
                       value(a.value));
  }
  std::string operator()(const act::SetClipSpeed& a) const {
    return fmt::format("SetClipSpeed clip={} speed={}/{} reversed={}{}", a.clip.value, a.speed.num,
                       a.speed.den, a.reversed, a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::SetSpeedCurve& a) const {
    return fmt::format("SetSpeedCurve clip={} curve={}{}", a.clip.value,
                       a.curve ? (a.curve->is_constant() ? "constant" : "keyframed") : "none",
                       a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::SetClipPitch& a) const {
    return fmt::format("SetClipPitch clip={} preserve={}", a.clip.value, a.preserve_pitch);
  }
  std::string operator()(const act::SetClipCrop& a) const {
    return fmt::format("SetClipCrop clip={} crop=[{}, {}, {}, {}] flip_h={} flip_v={}",
                       a.clip.value, f(a.crop.x), f(a.crop.y), f(a.crop.w), f(a.crop.h), a.flip_h,
                       a.flip_v);
  }
  std::string operator()(const act::SetClipAudio& a) const {
    return fmt::format("SetClipAudio clip={} volume={} fade_in={} fade_out={}", a.clip.value,
                       a.volume ? f(*a.volume) : "none", t(a.fade_in), t(a.fade_out));
  }
  std::string operator()(const act::SetDenoise& a) const {
    return fmt::format("SetDenoise clip={} denoise={}", a.clip.value, a.denoise);
  }
  std::string operator()(const act::AddEffect& a) const {
    return fmt::format("AddEffect clip={} effect={}", a.clip.value, a.effect);
  }
  std::string operator()(const act::RemoveEffect& a) const {
    return fmt::format("RemoveEffect clip={} index={}", a.clip.value, a.index);
  }
  std::string operator()(const act::SetEffectParam& a) const {
    return fmt::format("SetEffectParam clip={} index={} param={} value={}", a.clip.value, a.index,
                       a.param, f(a.value));
  }
  std::string operator()(const act::AddTransition& a) const {
    return fmt::format("AddTransition clip={} transition={}", a.clip.value, a.transition);
  }
  std::string operator()(const act::RemoveTransition& a) const {
    return fmt::format("RemoveTransition clip={}", a.clip.value);
  }
  std::string operator()(const act::SetTransition& a) const {
    return fmt::format("SetTransition clip={} duration={}", a.clip.value, a.duration);
  }
  std::string operator()(const act::SplitClip& a) const {
    return fmt::format("SplitClip clip={} at={}{}", a.clip.value, t(a.at),
                       a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::TrimClip& a) const {
    return fmt::format("TrimClip clip={} range={}", a.clip.value, r(a.range));
  }
  std::string operator()(const act::MoveClip& a) const {
    return fmt::format("MoveClip clip={} to_track={} start={}", a.clip.value, a.to_track.value,
                       t(a.start));
  }
  std::string operator()(const act::RemoveClip& a) const {
    return fmt::format("RemoveClip clip={}", a.clip.value);
  }
  std::string operator()(const act::RemoveTrack& a) const {
    return fmt::format("RemoveTrack track={}", a.track.value);
  }
  std::string operator()(const act::SetTrackEnabled& a) const {
    return fmt::format("SetTrackEnabled track={} {}", a.track.value, a.enabled);
  }
  std::string operator()(const act::SetTrackMuted& a) const {
    return fmt::format("SetTrackMuted track={} {}", a.track.value, a.muted);
  }
  std::string operator()(const act::SetTrackLocked& a) const {
    return fmt::format("SetTrackLocked track={} {}", a.track.value, a.locked);
  }
  std::string operator()(const act::SetTrackDuckSource& a) const {
    return fmt::format("SetTrackDuckSource track={} {}", a.track.value, a.duck_source);
  }
  std::string operator()(const act::RippleDelete& a) const {
    return fmt::format("RippleDelete clip={}{}", a.clip.value, a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::ShiftClips& a) const {
    return fmt::format("ShiftClips track={} from={} delta={}", a.track.value, t(a.from),
                       t(a.delta));
  }
  std::string operator()(const act::ShiftForward& a) const {
    return fmt::format("ShiftForward from={} delta={}", t(a.from), t(a.delta));
  }
  std::string operator()(const act::RippleInsert& a) const {
    return fmt::format("RippleInsert track={} media={} source={} at={}", a.track.value,
                       a.media.value, r(a.source), t(a.at));
  }
  std::string operator()(const act::PlaceSource& a) const {
    return fmt::format("PlaceSource {} track={} media={} source={} at={}",
                       a.mode == act::PlaceMode::Insert ? "insert" : "overwrite", a.track.value, a.media.value,
                       r(a.source), t(a.at));
  }
  std::string operator()(const act::LinkClips& a) const {
    return fmt::format("LinkClips {}", ids(a.clips));
  }
  std::string operator()(const act::Duck& a) const {
    return fmt::format("Duck voice={} music={} threshold={} amount={} attack={} release={}",
                       ids(a.voice), ids(a.music), f(a.threshold), f(a.amount), f(a.attack),
                       f(a.release));
  }
  std::string operator()(const act::AddClipCopy& a) const {
    return fmt::format("AddClipCopy track={} clip={} start={}", a.track.value, a.clip.id.value, a.start.value);
  }
  std::string operator()(const act::RollEdit& a) const {
    return fmt::format("RollEdit left={} right={} at={}", a.left.value, a.right.value, t(a.at));
  }
  std::string operator()(const act::SlipClip& a) const {
    return fmt::format("SlipClip clip={} offset={}{}{}", a.clip.value, t(a.offset),
                       a.text_follows ? " text_follows" : "", a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::SlideClip& a) const {
    return fmt::format("SlideClip clip={} start={}{}{}", a.clip.value, t(a.start),
                       a.text_follows ? " text_follows" : "", a.with_links ? " with_links" : "");
  }
  std::string operator()(const act::MakeMulticam& a) const { return fmt::format("MakeMulticam {}", ids(a.clips)); }
  std::string operator()(const act::CutToAngle& a) const {
    return fmt::format("CutToAngle clip={} at={} angle={}", a.clip.value, t(a.at), a.angle);
  }
  std::string operator()(const act::SetAudioAngle& a) const {
    return fmt::format("SetAudioAngle clip={} angle={}", a.clip.value, a.angle);
  }
  std::string operator()(const act::FlattenMulticam& a) const {
    return fmt::format("FlattenMulticam clip={}", a.clip.value);
  }
  std::string operator()(const act::DetachAudio& a) const {
    return fmt::format("DetachAudio clip={}", a.clip.value);
  }
  std::string operator()(const act::SyncBySound& a) const {
    std::vector<std::uint64_t> ids;
    for (const auto& c : a.clips) ids.push_back(c.value);
    return fmt::format("SyncBySound clips=[{}]", fmt::join(ids, ","));
  }
  std::string operator()(const act::CutSpans& a) const {
    std::vector<std::string> cuts;
    for (const auto& c : a.cuts) {
      std::vector<std::string> spans;
      for (const auto& s : c.spans) spans.push_back(fmt::format("{}-{}", s.start, s.end));
      cuts.push_back(fmt::format("{}:[{}]", c.clip.value, fmt::join(spans, ",")));
    }
    return fmt::format("CutSpans {} linkage={}", fmt::join(cuts, " "), a.linkage);
  }
  std::string operator()(const act::AddCaptions& a) const {
    std::vector<std::string> captions;
    for (const auto& c : a.captions) captions.push_back(fmt::format("'{}' {}-{}", c.text, c.start, c.end));
    return fmt::format("AddCaptions {}", fmt::join(captions, " "));
  }
  std::string operator()(const act::DetectBeats& a) const {
    return fmt::format("DetectBeats clip={}", a.clip.value);
  }
  std::string operator()(const act::ClearBeats& a) const {
    return fmt::format("ClearBeats clip={}", a.clip.value);
  }
  std::string operator()(const act::AddMarker& a) const {
    return fmt::format("AddMarker at={} name='{}' color={}", t(a.at), a.name,
                       a.color ? std::string(models::to_string(*a.color)) : "none");
  }
  std::string operator()(const act::RemoveMarker& a) const {
    return fmt::format("RemoveMarker marker={}", a.marker.value);
  }
  std::string operator()(const act::SetMarker& a) const {
    return fmt::format("SetMarker marker={} at={} name='{}' color={}", a.marker.value, t(a.at),
                       a.name, models::to_string(a.color));
  }
  std::string operator()(const act::SetCanvas& a) const {
    return fmt::format("SetCanvas aspect={} background={}", models::to_string(a.canvas.aspect),
                       fmt::join(a.canvas.background, ","));
  }
  std::string operator()(const act::Project&) const { return "Project command"; }
};

}  // namespace

std::string action_text(const engine::Action& action) { return std::visit(Describe{}, action); }

}  // namespace tarvane::ai::validate::testing
