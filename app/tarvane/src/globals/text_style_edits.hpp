#pragma once
// The caption style edits of the text clip inspector, for QML: each takes the
// clip's style and returns it with one field changed, ready to commit. A
// stateless singleton the engine creates itself.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include "globals/records/clip_records.hpp"

namespace tarvane::globals {

class TextStyleEdits final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // `edit` names the inspector's action: "toggle_bold", "toggle_italic",
  // "toggle_underline", "toggle_wrap", "toggle_stroke", "toggle_background",
  // "toggle_shadow", "reset_stroke", "reset_background", "reset_shadow",
  // "toggle_upper_case", "toggle_lower_case", "toggle_title_case",
  // "align_left", "align_center", "align_right", "align_top",
  // "align_middle", "align_bottom". An unknown name changes nothing.
  Q_INVOKABLE records::UiTextStyle edited(const records::UiTextStyle& clip_style, const QString& edit) const;

  // `field`: "size", "stroke_width", "background_opacity",
  // "background_radius", "shadow_opacity", "shadow_blur" (the four as
  // percentages), "shadow_distance", "letter_spacing", "line_spacing" (a
  // percentage, at least 10). An unknown name changes nothing.
  Q_INVOKABLE records::UiTextStyle with_number(const records::UiTextStyle& clip_style, const QString& field,
                                               double value) const;

  // `field`: "fill", "stroke_color", "background_color", "shadow_color".
  Q_INVOKABLE records::UiTextStyle with_color(const records::UiTextStyle& clip_style, const QString& field,
                                              const QColor& color) const;

  // The style as the clip comes back with it once stored: a part that is off
  // keeps none of its values, and the background and shadow opacities come
  // back as whole alpha steps.
  Q_INVOKABLE records::UiTextStyle stored(const records::UiTextStyle& style) const;

  // The new font size, or undefined when nothing is to be sent.
  Q_INVOKABLE QVariant font_size_toward(float current, float target) const;
  Q_INVOKABLE QVariant stepped_font_size(float current, float delta) const;
  Q_INVOKABLE QVariant typed_font_size(float current, const QString& text) const;

  // The font size slider's pointer: the size under a press and after a drag.
  Q_INVOKABLE float pressed_font_size(float x, float width) const;
  Q_INVOKABLE float dragged_font_size(float start, float dx, float width) const;
};

}  // namespace tarvane::globals
