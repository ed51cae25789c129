#pragma once
// The caption style record and the model's TextStyle, each made from the
// other.

#include <cstdint>

#include "records/clip_records.hpp"
#include "tarvane/models/text_style.hpp"

namespace tarvane::ui {

// The alpha byte of an opacity: clamped to 0..1, times 255, rounded half away
// from zero; NaN gives 0.
[[nodiscard]] std::uint8_t opacity_alpha(float opacity);

// The model's style as the inspector shows it: stroke, background and shadow
// colours made opaque, their alpha turned into the opacities; a part the
// style lacks is off and keeps the record's defaults.
[[nodiscard]] UiTextStyle ui_text_style(const models::TextStyle& style);

// Fill and stroke keep their own alpha; the background and shadow take their
// alpha from the matching opacity instead of their colour's. A part whose flag
// is clear is absent, whatever its other values say. Alignments other than
// 0 and 2 are centred, unknown cases normal.
[[nodiscard]] models::TextStyle text_style_from_ui(const UiTextStyle& style);

}  // namespace tarvane::ui
