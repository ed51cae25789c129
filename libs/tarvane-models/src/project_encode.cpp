// Typed records to the project file's text.
#include "project_encode.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "json_writer.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::models::detail {

namespace {

// Walks a project depth first and writes it as one JSON value through `w_`. Each record method
// emits exactly one complete value, with every begin matched by its end, so a caller can write a
// key or open an array and then hand over to the method for the next record. Keys go out in a
// fixed order, and many optional ones are left out when they hold their default, which a reader
// must then supply. Trouble does not stop the walk: it is remembered in `path_not_utf8_` or in the
// writer, and `failure()` reports it once `project()` has finished.
class Encoder {
 public:
  explicit Encoder(std::string& out) : w_(out) {}

  // Meaningful only after `project()` has run, since the walk is what sets both conditions. When
  // both hold, the path is the one reported.
  EncodeFailure failure() const {
    if (path_not_utf8_) return EncodeFailure::PathNotUtf8;
    if (w_.has_non_finite()) return EncodeFailure::NonFinite;
    return EncodeFailure::None;
  }

  // The schema written is `stamp`, handed in beside the project, so the caller decides which
  // version and kind the document carries. `metadata` is written even when it has nothing to say,
  // as an empty object.
  void project(const Project& p, const ProjectSchema& stamp) {
    w_.begin_object();
    w_.key("schema");
    schema(stamp);
    w_.key("id");
    w_.unsigned_integer(p.id);
    w_.key("name");
    w_.string(p.name);
    w_.key("metadata");
    w_.begin_object();
    if (!p.metadata.description.empty()) {
      w_.key("description");
      w_.string(p.metadata.description);
    }
    // Presence decides here, not content: an author set to an empty string is still written, while
    // an empty description is left out.
    if (p.metadata.author) {
      w_.key("author");
      w_.string(*p.metadata.author);
    }
    w_.end_object();
    w_.key("media");
    w_.begin_array();
    // A map becomes an array of [id, record] pairs, which keeps the ids as numbers; JSON object
    // keys could only be strings. The record repeats its own id inside, and both are written as
    // held, with no comparison between them. Tracks and clips take the same form.
    for (const auto& [id, m] : p.media_pool) {
      w_.begin_array();
      w_.unsigned_integer(id.value);
      media(m);
      w_.end_array();
    }
    w_.end_array();
    w_.key("timeline");
    timeline(p.timeline);
    w_.end_object();
  }

 private:
  void schema(const ProjectSchema& s) {
    w_.begin_object();
    w_.key("version");
    w_.unsigned_integer(s.version);
    w_.key("kind");
    w_.string(s.kind);
    if (!s.extensions.empty()) {
      w_.key("extensions");
      w_.begin_array();
      for (const auto& e : s.extensions) w_.string(e);
      w_.end_array();
    }
    w_.end_object();
  }

  // Both terms are written as held, with no reduction here: 30000/1001 gives
  // {"num":30000,"den":1001}, and 50/2 stays 50/2.
  void rational(const Rational& r) {
    w_.begin_object();
    w_.key("num");
    w_.integer(r.num);
    w_.key("den");
    w_.integer(r.den);
    w_.end_object();
  }

  // The rate travels with each time, so a value can be read without looking up the timeline's or
  // the media's frame rate. A time of 48 at 24/1 gives {"value":48,"rate":{"num":24,"den":1}}.
  void time(const RationalTime& t) {
    w_.begin_object();
    w_.key("value");
    w_.integer(t.value);
    w_.key("rate");
    rational(t.rate);
    w_.end_object();
  }

  void range(const TimeRange& r) {
    w_.begin_object();
    w_.key("start");
    time(r.start);
    w_.key("duration");
    time(r.duration);
    w_.end_object();
  }

  void media(const MediaSource& m) {
    w_.begin_object();
    w_.key("id");
    w_.unsigned_integer(m.id.value);
    w_.key("path");
    const std::string& path = m.path.native();
    // File names on POSIX systems are plain bytes and need not be UTF-8, while JSON text has to
    // be. The flag makes the whole encoding report `PathNotUtf8`, though the walk carries on to
    // the end.
    if (!support::is_valid_utf8(path)) path_not_utf8_ = true;
    w_.string(path);
    w_.key("width");
    w_.unsigned_integer(m.width);
    w_.key("height");
    w_.unsigned_integer(m.height);
    w_.key("frame_rate");
    rational(m.frame_rate);
    w_.key("duration");
    time(m.duration);
    w_.key("has_audio");
    w_.boolean(m.has_audio);
    // Written only when true, so a missing key means the source is not an image. `has_audio` above
    // is written either way.
    if (m.is_image) {
      w_.key("is_image");
      w_.boolean(true);
    }
    if (m.analysis) {
      w_.key("analysis");
      analysis(*m.analysis);
    }
    w_.end_object();
  }

  // {"size", "mtime_ns", "transcript"?: {"language", "words": [[text,
  // start_us, end_us], ...]}, "shots"?: [{...}, ...], "shots_failure"?: why}
  void analysis(const MediaAnalysis& a) {
    w_.begin_object();
    w_.key("size");
    w_.unsigned_integer(a.fingerprint.size);
    w_.key("mtime_ns");
    w_.integer(a.fingerprint.mtime_ns);
    if (a.transcript) {
      w_.key("transcript");
      w_.begin_object();
      w_.key("language");
      w_.string(a.transcript->language);
      w_.key("words");
      w_.begin_array();
      // Words are positional triples rather than objects, so the order text, start, end is part of
      // the format.
      for (const TranscriptWord& word : a.transcript->words) {
        w_.begin_array();
        w_.string(word.text);
        w_.integer(word.start_us);
        w_.integer(word.end_us);
        w_.end_array();
      }
      w_.end_array();
      w_.end_object();
    }
    // Absent and empty differ: no shot list leaves the key out, while a list with no shots writes
    // "shots": [].
    if (a.shots) {
      w_.key("shots");
      w_.begin_array();
      for (const Shot& shot : *a.shots) {
        w_.begin_object();
        w_.key("start");
        w_.integer(shot.start);
        w_.key("end");
        w_.integer(shot.end);
        w_.key("steadiness");
        w_.number(shot.steadiness);
        w_.key("sharpness");
        w_.number(shot.sharpness);
        w_.key("description");
        w_.string(shot.description);
        w_.end_object();
      }
      w_.end_array();
    }
    if (a.shots_failure) {
      w_.key("shots_failure");
      w_.string(*a.shots_failure);
    }
    w_.end_object();
  }

  // Clips sit inside their tracks, while `order` and `clip_index` refer to tracks and clips by id
  // alone. All of them are copied from the timeline as they stand; nothing is rebuilt or
  // cross-checked here, so they must already agree.
  void timeline(const Timeline& t) {
    w_.begin_object();
    w_.key("frame_rate");
    rational(t.frame_rate);
    w_.key("tracks");
    w_.begin_array();
    for (const auto& [id, tr] : t.tracks) {
      w_.begin_array();
      w_.unsigned_integer(id.value);
      track(tr);
      w_.end_array();
    }
    w_.end_array();
    w_.key("order");
    w_.begin_array();
    // The track pairs above come out in the order the container yields them, so the timeline's own
    // track order needs this separate list of ids.
    for (TrackId id : t.order) w_.unsigned_integer(id.value);
    w_.end_array();
    if (t.main_track) {
      w_.key("main_track");
      w_.unsigned_integer(t.main_track->value);
    }
    w_.key("clip_index");
    w_.begin_array();
    for (const auto& [cid, tid] : t.clip_index) {
      w_.begin_array();
      w_.unsigned_integer(cid.value);
      w_.unsigned_integer(tid.value);
      w_.end_array();
    }
    w_.end_array();
    if (!t.markers.empty()) {
      w_.key("markers");
      w_.begin_array();
      for (const Marker& m : t.markers) {
        w_.begin_object();
        w_.key("id");
        w_.unsigned_integer(m.id.value);
        w_.key("tick");
        time(m.tick);
        w_.key("name");
        w_.string(m.name);
        w_.key("color");
        w_.string(to_string(m.color));
        w_.end_object();
      }
      w_.end_array();
    }
    // The outer test drops the key for a wholly default canvas; the inner ones then write just the
    // parts that say something. An Auto aspect on black with a size of 1920 by 1080 gives
    // {"size":[1920,1080]}.
    if (t.canvas != CanvasSettings{}) {
      w_.key("canvas");
      w_.begin_object();
      if (t.canvas.aspect != CanvasAspect::Auto) {
        w_.key("aspect");
        w_.string(to_string(t.canvas.aspect));
      }
      if (t.canvas.background != Rgb{0, 0, 0}) {
        w_.key("background");
        w_.begin_array();
        for (auto c : t.canvas.background) w_.unsigned_integer(c);
        w_.end_array();
      }
      if (t.canvas.has_size()) {
        w_.key("size");
        w_.begin_array();
        w_.unsigned_integer(t.canvas.width);
        w_.unsigned_integer(t.canvas.height);
        w_.end_array();
      }
      w_.end_object();
    }
    w_.end_object();
  }

  void track(const Track& t) {
    w_.begin_object();
    w_.key("id");
    w_.unsigned_integer(t.id.value);
    w_.key("kind");
    w_.string(to_string(t.kind));
    w_.key("name");
    w_.string(t.name);
    w_.key("enabled");
    w_.boolean(t.enabled);
    w_.key("muted");
    w_.boolean(t.muted);
    w_.key("locked");
    w_.boolean(t.locked);
    w_.key("duck_source");
    w_.boolean(t.duck_source);
    w_.key("clips");
    w_.begin_array();
    for (const auto& [id, c] : t.clips) {
      w_.begin_array();
      w_.unsigned_integer(id.value);
      clip(c);
      w_.end_array();
    }
    w_.end_array();
    // A transition names the two clips it joins by id, so it depends on the clip entries written
    // above.
    if (!t.transitions.empty()) {
      w_.key("transitions");
      w_.begin_array();
      for (const Transition& tr : t.transitions) {
        w_.begin_object();
        w_.key("left");
        w_.unsigned_integer(tr.left.value);
        w_.key("right");
        w_.unsigned_integer(tr.right.value);
        w_.key("transition_id");
        w_.string(tr.transition_id);
        w_.key("duration");
        w_.integer(tr.duration);
        w_.end_object();
      }
      w_.end_array();
    }
    w_.end_object();
  }

  void rgba(const Rgba& c) {
    w_.begin_array();
    for (auto v : c) w_.unsigned_integer(v);
    w_.end_array();
  }

  void vec2(const Vec2& v) {
    w_.begin_array();
    w_.number(v.x);
    w_.number(v.y);
    w_.end_array();
  }

  // These two overloads let the `param` template write its values without knowing whether they are
  // single numbers or pairs. A further value type for `BasicParam` needs its own overload here.
  void value(float v) { w_.number(v); }
  void value(const Vec2& v) { vec2(v); }

  // The caller has already written the key, so each case must write exactly one value. The named
  // curves are bare strings; a Bezier carries its numbers, as {"bezier":{"points":[...]}}.
  void easing(const Easing& e) {
    switch (e.kind) {
      case Easing::Kind::Linear: w_.string("linear"); return;
      case Easing::Kind::EaseIn: w_.string("ease_in"); return;
      case Easing::Kind::EaseOut: w_.string("ease_out"); return;
      case Easing::Kind::EaseInOut: w_.string("ease_in_out"); return;
      case Easing::Kind::Bezier:
        w_.begin_object();
        w_.key("bezier");
        w_.begin_object();
        w_.key("points");
        w_.begin_array();
        for (float p : e.points) w_.number(p);
        w_.end_array();
        w_.end_object();
        w_.end_object();
        return;
    }
  }

  // A constant is written as the bare value, and anything else as {"kf":[...]}, so a reader tells
  // them apart by shape. An opacity fixed at 1 is just a number; one with keys gives entries such
  // as {"t":0,"v":0.5}. `keyframes()` is dereferenced unchecked, relying on a parameter without a
  // constant value having keyframes.
  template <class V>
  void param(const BasicParam<V>& p) {
    if (const V* c = p.constant_value()) {
      value(*c);
      return;
    }
    w_.begin_object();
    w_.key("kf");
    w_.begin_array();
    for (const auto& k : *p.keyframes()) {
      w_.begin_object();
      w_.key("t");
      w_.integer(k.t);
      w_.key("v");
      value(k.v);
      // Linear is the default between keys and is left out, so a missing "e" has to be read as
      // linear.
      if (k.e.kind != Easing::Kind::Linear) {
        w_.key("e");
        easing(k.e);
      }
      if (k.own) {
        w_.key("own");
        value(*k.own);
      }
      if (k.ducking) {
        w_.key("ducking");
        w_.boolean(true);
      }
      w_.end_object();
    }
    w_.end_array();
    w_.end_object();
  }

  // The comparison is exact, so 0.999 does not pass for 1 and is kept in the file. A keyframed
  // parameter never counts as constant, even if all its keys hold `v`. NaN equals nothing, so it
  // is not mistaken for the default and still goes to the writer.
  static bool is_constant(const Param& p, float v) {
    const float* c = p.constant_value();
    return c != nullptr && *c == v;
  }

  void text_style(const TextStyle& s) {
    // These tables are indexed by the enumerator's numeric value, so entry n must name the
    // enumerator whose value is n. Reordering an enum would write wrong names, and a new
    // enumerator without an entry would read past the end.
    static constexpr std::string_view kCase[] = {"Normal", "Upper", "Lower", "Title"};
    static constexpr std::string_view kAlignH[] = {"Left", "Center", "Right"};
    static constexpr std::string_view kAlignV[] = {"Top", "Middle", "Bottom"};
    w_.begin_object();
    w_.key("font");
    w_.string(s.font);
    w_.key("size");
    w_.number(s.size);
    w_.key("bold");
    w_.boolean(s.bold);
    w_.key("italic");
    w_.boolean(s.italic);
    w_.key("underline");
    w_.boolean(s.underline);
    w_.key("case");
    w_.string(kCase[static_cast<int>(s.case_)]);
    w_.key("fill");
    rgba(s.fill);
    w_.key("letter_spacing");
    w_.number(s.letter_spacing);
    w_.key("line_spacing");
    w_.number(s.line_spacing);
    w_.key("align_h");
    w_.string(kAlignH[static_cast<int>(s.align_h)]);
    w_.key("align_v");
    w_.string(kAlignV[static_cast<int>(s.align_v)]);
    w_.key("wrap");
    w_.boolean(s.wrap);
    w_.key("stroke");
    // Stroke, background and shadow are written as null when absent instead of losing their key,
    // so a style always has the same set of keys.
    if (s.stroke) {
      w_.begin_object();
      w_.key("rgba");
      rgba(s.stroke->rgba);
      w_.key("width");
      w_.number(s.stroke->width);
      w_.end_object();
    } else {
      w_.null();
    }
    w_.key("background");
    if (s.background) {
      w_.begin_object();
      w_.key("rgba");
      rgba(s.background->rgba);
      w_.key("radius");
      w_.number(s.background->radius);
      w_.end_object();
    } else {
      w_.null();
    }
    w_.key("shadow");
    if (s.shadow) {
      w_.begin_object();
      w_.key("rgba");
      rgba(s.shadow->rgba);
      w_.key("blur");
      w_.number(s.shadow->blur);
      w_.key("distance");
      w_.number(s.shadow->distance);
      w_.end_object();
    } else {
      w_.null();
    }
    w_.end_object();
  }

  // Kinds with data become an object with one key naming the kind; those without are a bare
  // string. The last branch takes whatever is left, so a new kind needs its own branch above it or
  // it would be saved as "Adjustment".
  void generator(const Generator& g) {
    if (const auto* t = g.get_if<Generator::Text>()) {
      w_.begin_object();
      w_.key("Text");
      w_.begin_object();
      w_.key("content");
      w_.string(t->content);
      w_.key("style");
      text_style(t->style);
      w_.end_object();
      w_.end_object();
    } else if (const auto* s = g.get_if<Generator::SolidColor>()) {
      w_.begin_object();
      w_.key("SolidColor");
      w_.begin_object();
      w_.key("rgba");
      rgba(s->rgba);
      w_.end_object();
      w_.end_object();
    } else if (const auto* sh = g.get_if<Generator::Shape>()) {
      w_.begin_object();
      w_.key("Shape");
      w_.begin_object();
      w_.key("shape");
      w_.string(sh->shape == Shape::Rectangle ? "Rectangle" : "Ellipse");
      w_.key("rgba");
      rgba(sh->rgba);
      w_.key("width");
      w_.number(sh->width);
      w_.key("height");
      w_.number(sh->height);
      w_.end_object();
      w_.end_object();
    } else if (g.get_if<Generator::Sticker>()) {
      w_.string("Sticker");
    } else if (g.get_if<Generator::Effect>()) {
      w_.string("Effect");
    } else if (g.get_if<Generator::Filter>()) {
      w_.string("Filter");
    } else {
      w_.string("Adjustment");
    }
  }

  void effect(const EffectInstance& e) {
    w_.begin_object();
    w_.key("effect_id");
    w_.string(e.effect_id);
    if (!e.params.empty()) {
      w_.key("params");
      w_.begin_array();
      // Parameters are [name, value] pairs, and each value may be a constant or keyframes, as
      // `param` decides.
      for (const auto& [name, p] : e.params) {
        w_.begin_array();
        w_.string(name);
        param(p);
        w_.end_array();
      }
      w_.end_array();
    }
    w_.end_object();
  }

  void clip(const Clip& c) {
    w_.begin_object();
    w_.key("id");
    w_.unsigned_integer(c.id.value);
    w_.key("content");
    w_.begin_object();
    // Content is either media or generated. The else branch dereferences `generated()` on the
    // strength of that, so a third kind of content would need its own test first.
    if (const auto* m = c.content.media()) {
      w_.key("Media");
      w_.begin_object();
      w_.key("media");
      w_.unsigned_integer(m->media.value);
      w_.key("source");
      range(m->source);
      w_.end_object();
    } else {
      w_.key("Generated");
      generator(*c.content.generated());
    }
    w_.end_object();
    w_.key("timeline");
    range(c.timeline);
    w_.key("link");
    if (c.link) {
      w_.unsigned_integer(*c.link);
    } else {
      w_.null();
    }
    w_.key("transform");
    w_.begin_object();
    w_.key("position");
    param(c.transform.position);
    const Vec2* anchor = c.transform.anchor_point.constant_value();
    // Left out only for a constant anchor at exactly the centre, (0.5, 0.5). A keyframed anchor
    // gives a null pointer, which the first test catches before the dereference, and is written.
    if (anchor == nullptr || *anchor != Vec2{0.5f, 0.5f}) {
      w_.key("anchor_point");
      param(c.transform.anchor_point);
    }
    w_.key("scale");
    param(c.transform.scale);
    w_.key("rotation");
    param(c.transform.rotation);
    w_.key("opacity");
    param(c.transform.opacity);
    w_.end_object();
    // Equal terms mean normal speed whatever their size, so 24/24 is left out just like 1/1.
    if (c.speed.num != c.speed.den) {
      w_.key("speed");
      rational(c.speed);
    }
    if (c.reversed) {
      w_.key("reversed");
      w_.boolean(true);
    }
    // The span is written only beside a curve: a clip whose curve is constant 1 leaves out both,
    // whatever its span holds.
    if (!is_constant(c.speed_curve, 1.0f)) {
      w_.key("speed_curve");
      param(c.speed_curve);
      if (c.speed_curve_span != kThousandths) {
        w_.key("speed_curve_span");
        w_.integer(c.speed_curve_span);
      }
    }
    // The default here is true, so this flag is written only when false, the reverse of `reversed`
    // or `denoise`.
    if (!c.preserve_pitch) {
      w_.key("preserve_pitch");
      w_.boolean(false);
    }
    if (!is_constant(c.volume, 1.0f)) {
      w_.key("volume");
      param(c.volume);
    }
    if (c.fade_in != 0) {
      w_.key("fade_in");
      w_.integer(c.fade_in);
    }
    if (c.fade_out != 0) {
      w_.key("fade_out");
      w_.integer(c.fade_out);
    }
    if (c.denoise) {
      w_.key("denoise");
      w_.boolean(true);
    }
    // A crop is written whole or not at all: once one side differs from the default, all four
    // numbers go out.
    if (c.crop != CropRect{}) {
      w_.key("crop");
      w_.begin_object();
      w_.key("x");
      w_.number(c.crop.x);
      w_.key("y");
      w_.number(c.crop.y);
      w_.key("w");
      w_.number(c.crop.w);
      w_.key("h");
      w_.number(c.crop.h);
      w_.end_object();
    }
    if (c.flip_h) {
      w_.key("flip_h");
      w_.boolean(true);
    }
    if (c.flip_v) {
      w_.key("flip_v");
      w_.boolean(true);
    }
    if (!c.effects.empty()) {
      w_.key("effects");
      w_.begin_array();
      for (const EffectInstance& e : c.effects) effect(e);
      w_.end_array();
    }
    if (!c.beats.empty()) {
      w_.key("beats");
      w_.begin_array();
      for (std::int64_t b : c.beats) w_.integer(b);
      w_.end_array();
    }
    if (c.audio_detached) {
      w_.key("audio_detached");
      w_.boolean(true);
    }
    if (c.multicam) {
      w_.key("multicam");
      multicam(*c.multicam);
    }
    // Only while it holds: a part edited since its cut plays its own sound.
    if (const CutFrom* from = c.sound_cut_from()) {
      w_.key("cut_from");
      cut_from(*from);
    }
    w_.end_object();
  }

  // Both curves are always written, even a constant 1, unlike the clip's own `speed_curve`. The
  // two spans are left out independently of each other and of the curves, each when it equals
  // `kThousandths`.
  void cut_from(const CutFrom& w) {
    w_.begin_object();
    w_.key("source");
    range(w.source);
    w_.key("speed_curve");
    param(w.speed_curve);
    w_.key("length");
    w_.integer(w.length);
    w_.key("offset");
    w_.integer(w.offset);
    w_.key("part_source");
    range(w.part_source);
    w_.key("part_curve");
    param(w.part_curve);
    w_.key("part_length");
    w_.integer(w.part_length);
    w_.key("speed");
    rational(w.speed);
    w_.key("reversed");
    w_.boolean(w.reversed);
    if (w.speed_curve_span != kThousandths) {
      w_.key("speed_curve_span");
      w_.integer(w.speed_curve_span);
    }
    if (w.part_span != kThousandths) {
      w_.key("part_span");
      w_.integer(w.part_span);
    }
    w_.end_object();
  }

  void multicam(const Multicam& m) {
    w_.begin_object();
    w_.key("group");
    w_.unsigned_integer(m.group);
    w_.key("angles");
    w_.begin_array();
    for (const MulticamAngle& a : m.angles) {
      w_.begin_object();
      w_.key("media");
      w_.unsigned_integer(a.media.value);
      w_.key("origin");
      time(a.origin);
      w_.end_object();
    }
    w_.end_array();
    w_.key("angle");
    w_.unsigned_integer(m.angle);
    w_.key("audio_angle");
    w_.unsigned_integer(m.audio_angle);
    w_.end_object();
  }

  JsonWriter w_;
  // Set during the walk and never cleared, so one bad path marks the whole document and an
  // `Encoder` serves for a single project.
  bool path_not_utf8_ = false;
};

}  // namespace

// Failures are known only after the whole walk, so `out` has already been written to when one is
// returned. Callers must check for `None` before using the text.
EncodeFailure encode_project(const Project& project, const ProjectSchema& schema, std::string& out) {
  Encoder e(out);
  e.project(project, schema);
  return e.failure();
}

}  // namespace tarvane::models::detail
