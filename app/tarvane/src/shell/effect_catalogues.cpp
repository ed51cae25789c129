// The effect and transition catalogues: the id and label of every effect and
// transition the Effects panel offers.

#include <QVariantList>
#include <QVariantMap>

#include "shell/app.hpp"

namespace tarvane::shell {

// Fills the effects and transitions models with fixed rows, one map per entry holding an "id" and
// a "label". Both lists go through the same local helper, so their rows have the same shape, and
// their order is the order written here.
void fill_catalogues(globals::EffectsState& effects) {
  // Turns id and label pairs into rows. The pairs only point at string literals; fromUtf8 copies
  // the text, so a finished row owns its strings. An empty list would give an empty result.
  const auto rows = [](std::initializer_list<std::pair<const char*, const char*>> items) {
    QVariantList out;
    for (const auto& [id, label] : items) {
      out.push_back(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(id)},
                                {QStringLiteral("label"), QString::fromUtf8(label)}});
    }
    return out;
  };
  effects.effects()->assign(rows({{"gaussian_blur", "Gaussian Blur"},
                                  {"vignette", "Vignette"},
                                  {"sharpen", "Sharpen"},
                                  {"pixelate", "Pixelate"},
                                  {"glitch", "Glitch"},
                                  {"chromatic_aberration", "Chromatic Aberration"},
                                  {"grain", "Film Grain"},
                                  {"glow", "Glow"},
                                  {"zoom_blur", "Zoom Blur"},
                                  {"mirror", "Mirror"}}));
  // Ids and labels are paired by hand, not derived from each other: "crossfade" is shown as "Cross
  // Fade".
  effects.transitions()->assign(rows({{"crossfade", "Cross Fade"},
                                      {"dip_to_black", "Dip to Black"},
                                      {"dip_to_white", "Dip to White"},
                                      {"wipe_left", "Wipe Left"},
                                      {"wipe_right", "Wipe Right"},
                                      {"wipe_up", "Wipe Up"},
                                      {"wipe_down", "Wipe Down"},
                                      {"slide", "Slide"}}));
}

}  // namespace tarvane::shell
