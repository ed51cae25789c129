// The pure-callback handlers of InspectorState and KeyframeState.

#include "shell/inspector_query_handlers.hpp"

#include "logic/keyframe_logic.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::str;
using callback::to_ids;

}  // namespace

// Answers QML's questions about clips, tracks and fonts by passing the arguments to logic
// functions and converting the results back, with no command sent. Callbacks that take a timeline
// view first get its rows from the shared TimelineRows object, which each such handler keeps alive
// through its own pointer. The globals are used during installation alone.
void install_inspector_query_handlers(globals::Globals& g,
                                      const std::shared_ptr<TimelineRows>& rows) {
  auto& inspector = *g.inspector_state;
  inspector.on_sample_transform(
      [](const rec::ClipInfo& clip, int frame) { return sample_transform(clip, frame); });
  inspector.on_sample_audio(
      [](const rec::ClipInfo& clip, int frame) { return sample_audio(clip, frame); });
  inspector.on_compensate_anchor([rows](const rec::TimelineView& t, const rec::ClipInfo& clip,
                                        int frame, float ax, float ay, float scale,
                                        float rotation) {
    // The pair is repacked as a QPointF, a type that QML can read as a point with x and y.
    const auto [x, y] = compensate_anchor(*rows->rows(t), clip, frame, ax, ay, scale, rotation);
    return QPointF(x, y);
  });
  inspector.on_find_clip(
      [rows](const rec::TimelineView& t, const QString& track, const QString& clip) {
        return find_clip(*rows->rows(t), str(track), str(clip));
      });
  inspector.on_audio_track_is_voice([rows](const rec::TimelineView& t, const QString& track) {
    return audio_track_is_voice(*rows->rows(t), str(track));
  });
  inspector.on_filter_fonts([](const QString& query, const QStringList& fonts) {
    return rec::field::Scalar::to_qml(filter_fonts(str(query), to_ids(fonts)));
  });
  g.keyframe_state->on_transform_keyframe_frames([](const rec::ClipInfo& clip) {
    // Collected into a QVariantList, which QML sees as an array; the order of the frames is kept,
    // and a clip without any gives an empty list.
    QVariantList frames;
    for (const auto f : transform_keyframe_frames(clip)) frames.push_back(f);
    return frames;
  });
}

}  // namespace tarvane::shell
