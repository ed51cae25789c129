/*
 * Builds the wording used when an edit is refused, and turns wire parameter arguments into model
 * values. Text from the engine gets its id marks rewritten as plain nouns, while id and parameter
 * lists are spelled out so that a refusal shows the choices that exist. param_value returns either
 * a value narrowed through to_f32 or the refusal text.
 */
#include "tarvane/ai/validate/rejection_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/models/id_text.hpp"
#include "tarvane/models/ids.hpp"

namespace tarvane::ai::validate {

namespace {
constexpr std::size_t kListedIds = 32;
}

std::string in_assistant_ids(std::string_view engine_text) {
  struct Noun {
    models::IdKind kind;
    std::string_view word;
    std::string_view mark;
  };
  static constexpr std::array<Noun, 4> kNouns = {{
      {models::IdKind::Clip, "clip", models::ClipIdTag::name},
      {models::IdKind::Media, "media", models::MediaIdTag::name},
      {models::IdKind::Track, "track", models::TrackIdTag::name},
      {models::IdKind::Marker, "marker", models::MarkerIdTag::name},
  }};
  // "track TrackId#3" says "track" twice once the id reads "track 3".
  std::string text(engine_text);
  for (const Noun& noun : kNouns) {
    const std::string twice = fmt::format("{} {}#", noun.word, noun.mark);
    // Erasing the word and its space leaves the mark at the same offset, so the search can resume
    // there: "track TrackId#3" becomes "TrackId#3".
    for (std::size_t at = text.find(twice); at != std::string::npos; at = text.find(twice, at))
      text.erase(at, noun.word.size() + 1);
  }
  return models::with_ids_named(text, [](models::IdKind kind, std::uint64_t id) {
    // The result is dereferenced directly, so each kind handed to this callback must have a row in
    // kNouns.
    const auto noun = std::ranges::find(kNouns, kind, &Noun::kind);
    return fmt::format("{} {}", noun->word, id);
  });
}

// Takes its own copy because sorting reorders it. With 40 ids the 32 lowest are listed, followed
// by " (and 8 more)".
std::string join_ids(std::vector<std::uint64_t> ids) {
  if (ids.empty()) return "none";
  std::sort(ids.begin(), ids.end());
  const std::size_t shown = std::min(ids.size(), kListedIds);
  std::string out;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(ids[i]);
  }
  if (ids.size() > kListedIds) out += fmt::format(" (and {} more)", ids.size() - kListedIds);
  return out;
}

std::string effect_ids() {
  // Fixed here rather than read from the catalogue: this is the list the tool
  // descriptions promise the model.
  return "gaussian_blur, vignette, sharpen, pixelate, glitch, chromatic_aberration, grain, glow, "
         "zoom_blur, "
         "mirror";
}

std::string unknown_param_error(std::span<const models::EffectParamDef> params,
                                std::string_view effect_id, std::string_view name) {
  std::string names;
  for (const auto& p : params) {
    if (!names.empty()) names += ", ";
    names += p.id;
  }
  return fmt::format("effect '{}' has no parameter '{}'; parameters: {}", effect_id, name, names);
}

// Position reads only the pair and ignores value; other params do the reverse. to_f32 does not
// refuse, so a number far beyond the float range arrives as infinity.
Checked<models::ParamValue> param_value(wire::WireClipParam param, std::optional<double> value,
                                        std::optional<wire::Point> position) {
  if (param == wire::WireClipParam::Position) {
    if (!position)
      return std::unexpected(
          std::string("param 'position' needs the 'position' argument as [x, y]"));
    return models::ParamValue::vec2(to_f32((*position)[0]), to_f32((*position)[1]));
  }
  if (!value) {
    return std::unexpected(
        fmt::format("param '{}' needs the 'value' argument (a number)", wire::wire_name(param)));
  }
  return models::ParamValue::scalar(to_f32(*value));
}

}  // namespace tarvane::ai::validate
