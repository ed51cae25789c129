// The project file read in one pass from the parser's events into the model.
//
// A stack of frames follows the document: one per object or array being
// read, each knowing the record it fills and which of its members the next
// value belongs to. The checks are those of the tree decoders
// (project_decode.cpp) on the values they see; where a check fails, or the
// text takes a form this reader does not read, it stops and the tree reader
// reads the text instead, with its own messages.
#include "project_stream.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_events.hpp"
#include "project_decode.hpp"

namespace tarvane::models::detail {
namespace {

using json = nlohmann::json;


// One scalar of the document as the parser gives it. As in the tree, a
// number without a sign is Unsigned and one with a minus sign is Signed.
struct Scalar {
  enum class Type : std::uint8_t { Null, Boolean, Signed, Unsigned, Float, String };
  Type type = Type::Null;
  bool boolean = false;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string* s = nullptr;
};

template <class T>
std::optional<T> integer(const Scalar& v) {
  if (v.type == Scalar::Type::Unsigned) {
    if (v.u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(v.u);
  }
  if constexpr (std::is_signed_v<T>) {
    if (v.type == Scalar::Type::Signed && v.i >= std::numeric_limits<T>::min() &&
        v.i <= std::numeric_limits<T>::max())
      return static_cast<T>(v.i);
  }
  return std::nullopt;
}

std::optional<float> f32(const Scalar& v) {
  double d = 0;
  switch (v.type) {
    case Scalar::Type::Unsigned: d = static_cast<double>(v.u); break;
    case Scalar::Type::Signed: d = static_cast<double>(v.i); break;
    case Scalar::Type::Float: d = v.d; break;
    default: return std::nullopt;
  }
  const auto f = static_cast<float>(d);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<bool> flag(const Scalar& v) {
  if (v.type != Scalar::Type::Boolean) return std::nullopt;
  return v.boolean;
}

// What a frame reads. Object kinds have a member table below.
enum class Kind : std::uint8_t {
  Root,
  Project,
  MediaList,   // [[id, media], ...]
  MediaEntry,  // [id, media]
  Media,
  Timeline,
  TrackList,
  TrackEntry,
  Track,
  ClipList,
  ClipEntry,
  Clip,
  Content,       // {"Media": {...}} or {"Generated": ...}
  MediaContent,  // the body of "Media"
  Transform,
  Vec2,  // [x, y], a constant position or anchor
  Rational,
  Time,
  Range,
  Order,           // [track id, ...]
  ClipIndex,       // [[clip id, track id], ...]
  ClipIndexEntry,  // [clip id, track id]
  Tree,            // a value read whole into a tree, then decoded by the tree decoders
};

// What becomes of a value read into a tree.
enum class TreeUse : std::uint8_t {
  Ignore,  // a member the records do not have
  Schema,
  Metadata,
  Generator,
  Param,
  Vec2Param,
  Crop,
  Effects,
  Beats,
  Transitions,
  Markers,
  Canvas,
};

template <std::size_t N>
using Members = std::array<std::string_view, N>;

constexpr Members<6> kProjectMembers{"schema", "id", "name", "metadata", "media", "timeline"};
constexpr Members<8> kMediaMembers{"id",       "path",     "width",     "height",
                                   "frame_rate", "duration", "has_audio", "is_image"};
constexpr Members<7> kTimelineMembers{"frame_rate", "tracks", "order",     "clip_index",
                                      "markers",    "canvas", "main_track"};
constexpr Members<9> kTrackMembers{"id",     "kind",        "name",  "enabled",    "muted",
                                   "locked", "duck_source", "clips", "transitions"};
constexpr Members<19> kClipMembers{"id",         "content",  "timeline",       "link",     "transform",
                                   "speed",      "reversed", "speed_curve",    "preserve_pitch",
                                   "volume",     "fade_in",  "fade_out",       "denoise",  "crop",
                                   "flip_h",     "flip_v",   "effects",        "beats",    "audio_detached"};
constexpr Members<2> kContentMembers{"Media", "Generated"};
constexpr Members<2> kMediaContentMembers{"media", "source"};
constexpr Members<5> kTransformMembers{"position", "anchor_point", "scale", "rotation", "opacity"};
constexpr Members<2> kRationalMembers{"num", "den"};
constexpr Members<2> kTimeMembers{"value", "rate"};
constexpr Members<2> kRangeMembers{"start", "duration"};

// The member index of `key`, -1 when the record has no such member.
template <std::size_t N>
int member_of(const Members<N>& members, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i)
    if (members[i] == key) return static_cast<int>(i);
  return -1;
}

constexpr std::uint32_t bits(std::initializer_list<int> members) {
  std::uint32_t out = 0;
  for (const int m : members) out |= 1U << m;
  return out;
}

struct Frame {
  Kind kind;
  void* target;             // the record or list this frame fills
  std::uint32_t seen = 0;   // the members met, one bit each
  int member = -1;          // the member the next value belongs to; -1 none the record has
  std::uint32_t count = 0;  // the elements met (arrays)
  std::uint64_t key = 0;    // an entry's key
  std::uint64_t value = 0;  // a clip index entry's track
  Vec2 vec{};               // a Vec2 frame's elements
  TreeUse use = TreeUse::Ignore;
  std::size_t depth = 0;  // a Tree frame's open objects and arrays
};

class Reader {
 public:
  Reader() { frames_.push_back(Frame{Kind::Root, nullptr}); }

  [[nodiscard]] std::optional<Project> take() {
    if (!done_) return std::nullopt;
    return std::move(project_);
  }

  // ---- the parser's events ----
  bool null() { return scalar(Scalar{}); }
  bool boolean(bool v) { return scalar(Scalar{.type = Scalar::Type::Boolean, .boolean = v}); }
  bool number_integer(std::int64_t v) { return scalar(Scalar{.type = Scalar::Type::Signed, .i = v}); }
  bool number_unsigned(std::uint64_t v) { return scalar(Scalar{.type = Scalar::Type::Unsigned, .u = v}); }
  bool number_float(double v, const std::string&) { return scalar(Scalar{.type = Scalar::Type::Float, .d = v}); }
  bool string(std::string& v) { return scalar(Scalar{.type = Scalar::Type::String, .s = &v}); }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(true); }
  bool end_array() { return close(false); }
  bool key(std::string& k) { return member(k); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  template <class T>
  static T& as(const Frame& f) {
    return *static_cast<T*>(f.target);
  }

  // Always true, for the callers' returns.
  bool push(Kind kind, void* target) {
    frames_.push_back(Frame{kind, target});
    return true;
  }

  // The record of a list entry [key, record], read into `scratch` afresh.
  template <class T>
  bool enter(bool object, Frame& entry, T& scratch, Kind kind) {
    if (!object || entry.count++ != 1) return false;
    scratch = T{};
    return push(kind, &scratch);
  }

  // A value of the top frame's object or array read into a tree.
  bool push_tree(TreeUse use, void* target, bool object) {
    Frame f{Kind::Tree, target};
    f.use = use;
    f.depth = 1;
    tree_ = json();
    builder_.emplace(tree_);
    frames_.push_back(f);
    return object ? builder_->start_object(std::size_t(-1)) : builder_->start_array(std::size_t(-1));
  }

  // A member the record does not have: kept in no record.
  bool skip(bool object) { return push_tree(TreeUse::Ignore, nullptr, object); }

  template <class T>
  static bool set(T& out, std::optional<T> v) {
    if (!v) return false;
    out = *v;
    return true;
  }
  template <class Tag>
  static bool set_id(BasicId<Tag>& out, const Scalar& v) {
    const auto id = integer<std::uint64_t>(v);
    if (!id) return false;
    out = BasicId<Tag>{*id};
    return true;
  }
  static bool set_text(std::string& out, const Scalar& v) {
    if (v.type != Scalar::Type::String) return false;
    out = std::move(*v.s);
    return true;
  }

  bool scalar(const Scalar& v) {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Kind::Tree:
        switch (v.type) {
          case Scalar::Type::Null: return builder_->null();
          case Scalar::Type::Boolean: return builder_->boolean(v.boolean);
          case Scalar::Type::Signed: return builder_->number_integer(v.i);
          case Scalar::Type::Unsigned: return builder_->number_unsigned(v.u);
          case Scalar::Type::Float: return builder_->number_float(v.d, {});
          case Scalar::Type::String: return builder_->string(*v.s);
        }
        return false;
      case Kind::Order: {
        const auto id = integer<std::uint64_t>(v);
        if (!id) return false;
        as<std::vector<TrackId>>(f).push_back(TrackId{*id});
        return true;
      }
      case Kind::MediaEntry:
      case Kind::TrackEntry:
      case Kind::ClipEntry:
        if (f.count++ != 0) return false;  // the key; the value is a record
        return set(f.key, integer<std::uint64_t>(v));
      case Kind::ClipIndexEntry: {
        const auto id = integer<std::uint64_t>(v);
        if (!id || f.count >= 2) return false;
        (f.count++ == 0 ? f.key : f.value) = *id;
        return true;
      }
      case Kind::Root:
      case Kind::MediaList:
      case Kind::TrackList:
      case Kind::ClipList:
      case Kind::ClipIndex: return false;
      case Kind::Vec2: {
        const auto c = f32(v);
        if (!c || f.count >= 2) return false;
        (f.count++ == 0 ? f.vec.x : f.vec.y) = *c;
        return true;
      }
      default: break;
    }
    if (f.member < 0) return true;  // a member the records do not have
    switch (f.kind) {
      case Kind::Project: {
        Project& p = as<Project>(f);
        if (f.member == 1) return set(p.id, integer<std::uint64_t>(v));
        return f.member == 2 && set_text(p.name, v);
      }
      case Kind::Media: {
        MediaSource& m = as<MediaSource>(f);
        switch (f.member) {
          case 0: return set_id(m.id, v);
          case 1: {
            std::string path;
            if (!set_text(path, v)) return false;
            m.path = std::filesystem::path(std::move(path));
            return true;
          }
          case 2: return set(m.width, integer<std::uint32_t>(v));
          case 3: return set(m.height, integer<std::uint32_t>(v));
          case 6: return set(m.has_audio, flag(v));
          case 7: return set(m.is_image, flag(v));
          default: return false;
        }
      }
      case Kind::Timeline: {
        if (f.member != 6) return false;
        TrackId id;
        if (!set_id(id, v)) return false;
        as<Timeline>(f).main_track = id;
        return true;
      }
      case Kind::Track: {
        Track& t = as<Track>(f);
        switch (f.member) {
          case 0: return set_id(t.id, v);
          case 1:
            if (v.type != Scalar::Type::String) return false;
            for (std::size_t i = 0; !track_kind_name(i).empty(); ++i) {
              if (track_kind_name(i) == *v.s) {
                t.kind = static_cast<TrackKind>(i);
                return true;
              }
            }
            return false;
          case 2: return set_text(t.name, v);
          case 3: return set(t.enabled, flag(v));
          case 4: return set(t.muted, flag(v));
          case 5: return set(t.locked, flag(v));
          case 6: return set(t.duck_source, flag(v));
          default: return false;
        }
      }
      case Kind::Clip: {
        Clip& c = as<Clip>(f);
        switch (f.member) {
          case 0: return set_id(c.id, v);
          case 3: {
            if (v.type == Scalar::Type::Null) return true;
            const auto link = integer<std::uint64_t>(v);
            if (!link) return false;
            c.link = *link;
            return true;
          }
          case 6: return set(c.reversed, flag(v));
          case 7: return constant(c.speed_curve, v);
          case 8: return set(c.preserve_pitch, flag(v));
          case 9: return constant(c.volume, v);
          case 10: return set(c.fade_in, integer<std::int64_t>(v));
          case 11: return set(c.fade_out, integer<std::int64_t>(v));
          case 12: return set(c.denoise, flag(v));
          case 14: return set(c.flip_h, flag(v));
          case 15: return set(c.flip_v, flag(v));
          case 18: return set(c.audio_detached, flag(v));
          default: return false;
        }
      }
      case Kind::Content:
        // A generator without data ("Sticker", ...) is a bare name.
        if (f.member == 1 && v.type == Scalar::Type::String) {
          auto g = decode_generator(json(*v.s));
          if (!g) return false;
          as<ClipSource>(f) = ClipSource{std::move(*g)};
          return true;
        }
        return false;
      case Kind::MediaContent: return f.member == 0 && set_id(as<ClipSource::Media>(f).media, v);
      case Kind::Transform: {
        AnimatedTransform& t = as<AnimatedTransform>(f);
        if (f.member == 2) return constant(t.scale, v);
        if (f.member == 3) return constant(t.rotation, v);
        if (f.member == 4) return constant(t.opacity, v);
        return false;
      }
      case Kind::Rational: {
        Rational& r = as<Rational>(f);
        return set(f.member == 0 ? r.num : r.den, integer<std::int32_t>(v));
      }
      case Kind::Time:
        if (f.member != 0) return false;
        return set(as<RationalTime>(f).value, integer<std::int64_t>(v));
      default: return false;
    }
  }

  static bool constant(Param& out, const Scalar& v) {
    const auto c = f32(v);
    if (!c) return false;
    out = Param::constant(*c);
    return true;
  }

  bool open(bool object) {
    if (++depth_ >= kMaxNesting) return false;
    Frame& f = frames_.back();
    if (f.kind == Kind::Tree) {
      ++f.depth;
      return object ? builder_->start_object(std::size_t(-1)) : builder_->start_array(std::size_t(-1));
    }
    // Elements of the lists.
    switch (f.kind) {
      case Kind::Root: return object && !done_ && push(Kind::Project, &project_);
      case Kind::MediaList: return !object && push(Kind::MediaEntry, f.target);
      case Kind::TrackList: return !object && push(Kind::TrackEntry, f.target);
      case Kind::ClipList: return !object && push(Kind::ClipEntry, f.target);
      case Kind::ClipIndex: return !object && push(Kind::ClipIndexEntry, f.target);
      case Kind::MediaEntry: return enter(object, f, media_, Kind::Media);
      case Kind::TrackEntry: return enter(object, f, track_, Kind::Track);
      case Kind::ClipEntry: return enter(object, f, clip_, Kind::Clip);
      case Kind::Order:
      case Kind::ClipIndexEntry:
      case Kind::Vec2: return false;
      default: break;
    }
    // Members of the records.
    if (f.member < 0) return skip(object);
    switch (f.kind) {
      case Kind::Project: {
        Project& p = as<Project>(f);
        switch (f.member) {
          case 0: return push_tree(TreeUse::Schema, &p.schema, object);
          case 3: return push_tree(TreeUse::Metadata, &p.metadata, object);
          case 4: return !object && push(Kind::MediaList, &p.media_pool);
          case 5: return object && push(Kind::Timeline, &p.timeline);
          default: return false;
        }
      }
      case Kind::Media: {
        MediaSource& m = as<MediaSource>(f);
        if (!object) return false;
        if (f.member == 4) return push(Kind::Rational, &m.frame_rate);
        if (f.member == 5) return push(Kind::Time, &m.duration);
        return false;
      }
      case Kind::Timeline: {
        Timeline& t = as<Timeline>(f);
        switch (f.member) {
          case 0: return object && push(Kind::Rational, &t.frame_rate);
          case 1: return !object && push(Kind::TrackList, &t.tracks);
          case 2: return !object && push(Kind::Order, &t.order);
          case 3: return !object && push(Kind::ClipIndex, &t.clip_index);
          case 4: return push_tree(TreeUse::Markers, &t.markers, object);
          case 5: return push_tree(TreeUse::Canvas, &t.canvas, object);
          default: return false;
        }
      }
      case Kind::Track: {
        Track& t = as<Track>(f);
        if (f.member == 7) return !object && push(Kind::ClipList, &t.clips);
        if (f.member == 8) return push_tree(TreeUse::Transitions, &t.transitions, object);
        return false;
      }
      case Kind::Clip: {
        Clip& c = as<Clip>(f);
        switch (f.member) {
          case 1: return object && push(Kind::Content, &c.content);
          case 2: return object && push(Kind::Range, &c.timeline);
          case 4: return object && push(Kind::Transform, &c.transform);
          case 5: return object && push(Kind::Rational, &c.speed);
          case 7: return object && push_tree(TreeUse::Param, &c.speed_curve, object);
          case 9: return object && push_tree(TreeUse::Param, &c.volume, object);
          case 13: return push_tree(TreeUse::Crop, &c.crop, object);
          case 16: return push_tree(TreeUse::Effects, &c.effects, object);
          case 17: return push_tree(TreeUse::Beats, &c.beats, object);
          default: return false;
        }
      }
      case Kind::Content: {
        ClipSource& content = as<ClipSource>(f);
        if (f.member == 1) return push_tree(TreeUse::Generator, &content, object);
        if (!object) return false;
        content = ClipSource{ClipSource::Media{}};
        return push(Kind::MediaContent, content.media());
      }
      case Kind::MediaContent:
        return f.member == 1 && object && push(Kind::Range, &as<ClipSource::Media>(f).source);
      case Kind::Transform: {
        AnimatedTransform& t = as<AnimatedTransform>(f);
        if (f.member <= 1) {
          Vec2Param& p = f.member == 0 ? t.position : t.anchor_point;
          return object ? push_tree(TreeUse::Vec2Param, &p, object) : push(Kind::Vec2, &p);
        }
        if (f.member == 2) return object && push_tree(TreeUse::Param, &t.scale, object);
        if (f.member == 3) return object && push_tree(TreeUse::Param, &t.rotation, object);
        return object && push_tree(TreeUse::Param, &t.opacity, object);
      }
      case Kind::Time:
        return f.member == 1 && object && push(Kind::Rational, &as<RationalTime>(f).rate);
      case Kind::Range: {
        TimeRange& r = as<TimeRange>(f);
        return object && push(Kind::Time, f.member == 0 ? &r.start : &r.duration);
      }
      default: return false;
    }
  }

  bool member(std::string& key) {
    Frame& f = frames_.back();
    int m = -1;
    switch (f.kind) {
      case Kind::Tree: return builder_->key(key);
      case Kind::Project:
        if (key == "schema_version") return false;  // the other name of "schema": the tree's to read
        m = member_of(kProjectMembers, key);
        break;
      case Kind::Media: m = member_of(kMediaMembers, key); break;
      case Kind::Timeline: m = member_of(kTimelineMembers, key); break;
      case Kind::Track: m = member_of(kTrackMembers, key); break;
      case Kind::Clip: m = member_of(kClipMembers, key); break;
      case Kind::Content:
        // One member only, and one of the two.
        m = member_of(kContentMembers, key);
        if (m < 0 || f.seen != 0) return false;
        break;
      case Kind::MediaContent: m = member_of(kMediaContentMembers, key); break;
      case Kind::Transform: m = member_of(kTransformMembers, key); break;
      case Kind::Rational: m = member_of(kRationalMembers, key); break;
      case Kind::Time: m = member_of(kTimeMembers, key); break;
      case Kind::Range: m = member_of(kRangeMembers, key); break;
      default: return false;
    }
    f.member = m;
    if (m < 0) return true;
    // A member twice: the tree keeps the last, and is left to.
    if ((f.seen & (1U << m)) != 0) return false;
    f.seen |= 1U << m;
    return true;
  }

  bool close(bool object) {
    --depth_;
    Frame& f = frames_.back();
    if (f.kind == Kind::Tree) {
      if (!(object ? builder_->end_object() : builder_->end_array())) return false;
      if (--f.depth > 0) return true;
      const bool ok = decode_tree(f);
      frames_.pop_back();
      return ok;
    }
    if (!complete(f)) return false;
    const Frame done = f;
    frames_.pop_back();
    switch (done.kind) {
      case Kind::MediaEntry:
        as<std::map<MediaId, MediaSource>>(done).insert_or_assign(MediaId{done.key}, std::move(media_));
        break;
      // An id given twice is the tree reader's to refuse, by name.
      case Kind::TrackEntry:
        if (!as<std::map<TrackId, Track>>(done).try_emplace(TrackId{done.key}, std::move(track_)).second) return false;
        break;
      case Kind::ClipEntry: {
        auto& clips = as<SharedItemsMap<ClipId, Clip>>(done);
        if (clips.contains(ClipId{done.key})) return false;
        clips.insert_or_assign(ClipId{done.key}, std::move(clip_));
        break;
      }
      case Kind::ClipIndexEntry:
        as<SharedMap<ClipId, TrackId>>(done).insert_or_assign(ClipId{done.key}, TrackId{done.value});
        break;
      case Kind::Vec2: as<Vec2Param>(done) = Vec2Param::constant(done.vec); break;
      case Kind::Project: done_ = true; break;
      default: break;
    }
    return true;
  }

  // Whether the frame ending has what its record needs.
  static bool complete(const Frame& f) {
    const auto has = [&f](std::uint32_t required) { return (f.seen & required) == required; };
    switch (f.kind) {
      case Kind::Project: return has(bits({0, 1, 2, 3, 4, 5}));
      case Kind::Media: return has(bits({0, 1, 2, 3, 4, 5, 6}));
      case Kind::Timeline: return has(bits({0, 1, 2, 3}));
      case Kind::Track: return has(bits({0, 1, 2, 3, 4, 7}));
      case Kind::Clip: return has(bits({0, 1, 2}));
      case Kind::Content: return f.seen != 0;
      case Kind::MediaContent:
      case Kind::Rational:
      case Kind::Time:
      case Kind::Range: return has(bits({0, 1}));
      case Kind::MediaEntry:
      case Kind::TrackEntry:
      case Kind::ClipEntry:
      case Kind::ClipIndexEntry:
      case Kind::Vec2: return f.count == 2;
      default: return true;
    }
  }

  bool decode_tree(const Frame& f) {
    const auto put = [&f](auto decoded) {
      if (!decoded) return false;
      *static_cast<std::remove_cvref_t<decltype(*decoded)>*>(f.target) = std::move(*decoded);
      return true;
    };
    switch (f.use) {
      case TreeUse::Ignore: return true;
      case TreeUse::Schema: return put(decode_schema(tree_));
      case TreeUse::Metadata: return put(decode_metadata(tree_));
      case TreeUse::Generator: {
        auto g = decode_generator(tree_);
        if (!g) return false;
        *static_cast<ClipSource*>(f.target) = ClipSource{std::move(*g)};
        return true;
      }
      case TreeUse::Param: return put(decode_param(tree_));
      case TreeUse::Vec2Param: return put(decode_vec2_param(tree_));
      case TreeUse::Crop: return put(decode_crop(tree_));
      case TreeUse::Effects: return put(decode_effects(tree_));
      case TreeUse::Beats: return put(decode_beats(tree_));
      case TreeUse::Transitions: return put(decode_transitions(tree_));
      case TreeUse::Markers: return put(decode_markers(tree_));
      case TreeUse::Canvas: return put(decode_canvas(tree_));
    }
    return false;
  }

  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  bool done_ = false;
  Project project_;
  // The entry being read of each list (entries of a kind never nest).
  MediaSource media_;
  Track track_;
  Clip clip_;
  // The value being read into a tree.
  json tree_;
  std::optional<nlohmann::detail::json_sax_dom_parser<json>> builder_;
};

}  // namespace

std::optional<Project> stream_project(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;  // refused by the tree reader by name
  Reader reader;
  try {
    if (!read_json_events(text, reader)) return std::nullopt;
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return reader.take();
}

}  // namespace tarvane::models::detail
