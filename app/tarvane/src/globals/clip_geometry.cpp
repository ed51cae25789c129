// ClipGeometry for QML: hands its arguments to the clip arithmetic of logic/clip_geometry.

#include "globals/clip_geometry.hpp"

#include "logic/clip_geometry.hpp"

namespace tarvane::globals {

// Adapts QML calls to the shared clip functions, converting strings and turning box sizes into
// scale factors. It keeps no state.
int ClipGeometry::keyframe_target_frame(int pressed, double drag_dx, double scale, int start,
                                        int duration) const {
  return shell::keyframe_target_frame(pressed, drag_dx, scale, start, duration);
}

QString ClipGeometry::scaled_path(const QString& commands, double box_width, double box_height,
                                  double width, double height) const {
  // Written as negated comparisons so that NaN is rejected along with zero and negatives, before
  // the divisions below.
  if (!(box_width > 0.0) || !(box_height > 0.0)) return {};
  // A 100 by 50 box drawn at 200 by 25 gives factors 2 and 0.5.
  const std::string scaled =
      shell::scaled_path(commands.toStdString(), width / box_width, height / box_height);
  return QString::fromStdString(scaled);
}

}  // namespace tarvane::globals
