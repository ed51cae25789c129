#include "tarvane/ai/edit_summary.hpp"

#include <fmt/format.h>

#include <cctype>

#include "tarvane/ai/validate/number_text.hpp"

namespace tarvane::ai::summary {

std::string param_value(wire::WireClipParam param, std::optional<double> value,
                        std::optional<wire::Point> position) {
  using P = wire::WireClipParam;
  if (param == P::Position) {
    if (!position) return "?";
    return fmt::format("[{:.2f}, {:.2f}]", (*position)[0], (*position)[1]);
  }
  if (!value) return "?";
  if (param == P::Rotation) return validate::plain_number(*value) + "\u00B0";
  return validate::plain_number(*value * 100.0) + "%";
}

std::string detail_suffix(wire::WireMarkerColor color) {
  // The display name ("Teal") in lower case.
  std::string name(wire::display_name(color));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return " (" + name + ")";
}

}  // namespace tarvane::ai::summary
