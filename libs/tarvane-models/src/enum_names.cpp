// Text forms of the plain enumerations.
#include <array>
#include <string_view>

#include "tarvane/models/canvas_settings.hpp"
#include "tarvane/models/clip_param.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/track_kind.hpp"

#include <fmt/format.h>

namespace tarvane::models {

namespace {
// Position in each of these tables is the enumerator's number, so the entries must follow the
// order of the enum; a new enumerator needs its name at the same place.
constexpr std::array<std::string_view, 7> kTrackKindNames{"Video",  "Audio",  "Text",      "Sticker",
                                                          "Effect", "Filter", "Adjustment"};
constexpr std::array<std::string_view, 8> kMarkerColorNames{"teal",   "blue",   "purple", "pink",
                                                            "red",    "orange", "yellow", "green"};
constexpr std::array<std::string_view, 6> kAspectNames{"auto", "16:9", "9:16", "1:1", "4:5", "21:9"};

// Turns the index of the matching name back into the enumerator. The match is exact, case
// included: "Video" is found in the track names and "video" is not. In the aspect names "4:5" is
// entry 4.
template <class E, std::size_t N>
std::optional<E> find_name(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}
}  // namespace

// The number is used as an index with no check, so kind has to be a declared enumerator.
std::string_view to_string(TrackKind kind) { return kTrackKindNames[static_cast<std::size_t>(kind)]; }
std::optional<TrackKind> track_kind_from_name(std::string_view name) {
  return find_name<TrackKind>(kTrackKindNames, name);
}
std::string_view to_string(MarkerColor color) { return kMarkerColorNames[static_cast<std::size_t>(color)]; }
std::optional<MarkerColor> marker_color_from_name(std::string_view name) {
  return find_name<MarkerColor>(kMarkerColorNames, name);
}
std::string_view to_string(CanvasAspect aspect) { return kAspectNames[static_cast<std::size_t>(aspect)]; }
std::optional<CanvasAspect> canvas_aspect_from_name(std::string_view name) {
  return find_name<CanvasAspect>(kAspectNames, name);
}

std::string to_string(const ClipParam& param) {
  switch (param.kind) {
    case ClipParam::Kind::Position: return "Position";
    case ClipParam::Kind::AnchorPoint: return "AnchorPoint";
    case ClipParam::Kind::Scale: return "Scale";
    case ClipParam::Kind::Rotation: return "Rotation";
    case ClipParam::Kind::Opacity: return "Opacity";
    case ClipParam::Kind::Speed: return "Speed";
    case ClipParam::Kind::Volume: return "Volume";
    // Doubled braces print as single ones: effect 2 with param 0 gives "Effect { effect: 2, param:
    // 0 }".
    case ClipParam::Kind::Effect: return fmt::format("Effect {{ effect: {}, param: {} }}", param.effect, param.param);
  }
  // Reached only by a value outside the listed kinds.
  return "Unknown";
}

}  // namespace tarvane::models
