/*
 * Names the tool behind an edit and rewrites the ids an edit refers to. The variant's index picks
 * the name, so TOOL_NAMES must keep the order of the alternatives. For ids, a visit chooses the
 * fields by record type and looks each up in the map for its kind.
 */
#include "tarvane/ai/wire/wire_edit.hpp"

#include <type_traits>

#include "tarvane/ai/wire/tool_catalog.hpp"

namespace tarvane::ai::wire {
namespace {

// An id without an entry stays as it is. The lookup is done once and not followed further: with 1
// to 2 and 2 to 3 in the map, 1 becomes 2.
void remap(std::uint64_t& id, const IdMap& map) {
  if (map.empty()) return;
  if (const auto it = map.find(id); it != map.end()) id = it->second;
}

void remap_all(std::vector<std::uint64_t>& ids, const IdMap& map) {
  if (map.empty()) return;
  for (auto& id : ids) remap(id, map);
}

template <class R>
concept HasClip = requires(R r) {
  { r.clip } -> std::same_as<std::uint64_t&>;
};
template <class R>
concept HasTrack = requires(R r) {
  { r.track } -> std::same_as<std::uint64_t&>;
};
template <class R>
concept HasMarker = requires(R r) {
  { r.marker } -> std::same_as<std::uint64_t&>;
};

}  // namespace

std::string_view WireEdit::tool_name() const noexcept { return TOOL_NAMES[index()]; }

void WireEdit::remap_ids(const IdMap& clip_ids, const IdMap& track_ids, const IdMap& marker_ids) {
  std::visit(
      [&](auto& edit) {
        using R = std::decay_t<decltype(edit)>;
        // Must come before the HasClip branch, which would match too and leave to_track with its
        // old id.
        if constexpr (std::is_same_v<R, MoveClip>) {
          remap(edit.clip, clip_ids);
          remap(edit.to_track, track_ids);
        } else if constexpr (std::is_same_v<R, LinkClips> || std::is_same_v<R, SyncBySound>) {
          remap_all(edit.clips, clip_ids);
        } else if constexpr (std::is_same_v<R, AddCaptions> || std::is_same_v<R, RemovePauses>) {
          if (edit.clips) remap_all(*edit.clips, clip_ids);
        } else if constexpr (std::is_same_v<R, Duck>) {
          remap_all(edit.voice, clip_ids);
          remap_all(edit.music, clip_ids);
        } else if constexpr (HasClip<R>) {
          remap(edit.clip, clip_ids);
        } else if constexpr (HasTrack<R>) {
          remap(edit.track, track_ids);
        } else if constexpr (HasMarker<R>) {
          remap(edit.marker, marker_ids);
        }
        // AddTrack, AddMarker and SetCanvas name no existing object.
      },
      static_cast<WireEditVariant&>(*this));
}

}  // namespace tarvane::ai::wire
