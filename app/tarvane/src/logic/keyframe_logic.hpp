#pragma once
// Keyframe value helpers of the inspector and the timeline clip view (the pure
// callbacks of InspectorState and KeyframeState).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/project_records.hpp"
#include "records/sample_records.hpp"

namespace tarvane::shell {

// Keyframe state of one of the clip's lists at an (unclamped) frame: the
// easing of a row on the frame, the nearest earlier and later rows (-1 for
// none). Rows outside the clip (a trim may leave keys there) do not count.
[[nodiscard]] ui::KeyframeStatus keyframe_status(const ui::ClipInfo& clip,
                                                 std::span<const ui::KeyframeRow> rows,
                                                 std::int32_t frame);

// The clip's transform at the frame (taken into the clip) and the keyframe
// state of its five transform lists.
[[nodiscard]] ui::SampledTransform sample_transform(const ui::ClipInfo& clip, std::int32_t frame);

// The clip's volume at the frame and the keyframe state of its volume list.
[[nodiscard]] ui::SampledAudio sample_audio(const ui::ClipInfo& clip, std::int32_t frame);

// Frames inside the clip holding a transform keyframe of any property (not
// volume), ascending, without repeats.
[[nodiscard]] std::vector<std::int32_t> transform_keyframe_frames(const ui::ClipInfo& clip);

// The position that keeps the layer in place on the canvas when its anchor
// point becomes (anchor_x, anchor_y) with the given scale and rotation.
[[nodiscard]] std::pair<float, float> compensate_anchor(const ui::TimelineView& timeline,
                                                        const ui::ClipInfo& clip,
                                                        std::int32_t frame, float anchor_x,
                                                        float anchor_y, float scale,
                                                        float rotation);

// The clip with `clip_id` on the first track with `track_id`; found false with
// an empty record otherwise (also for an empty id).
[[nodiscard]] ui::ResolvedClip find_clip(const ui::TimelineView& timeline,
                                         std::string_view track_id, std::string_view clip_id);

// Whether some audio track other than `track_id` is marked as the voice
// (duck source): ducking skips the music clip's own track, so Duck is offered
// only when the voice lies elsewhere. With an empty id every voice track counts.
[[nodiscard]] bool audio_track_is_voice(const ui::TimelineView& timeline,
                                        std::string_view track_id);

// Fonts whose name contains the query, ignoring case (Unicode lower-case
// mapping), in list order. An empty query keeps every font.
[[nodiscard]] std::vector<std::string> filter_fonts(std::string_view query,
                                                    std::span<const std::string> fonts);

}  // namespace tarvane::shell
