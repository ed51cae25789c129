#pragma once
// The project as the user interface shows it: display records built from a
// ProjectSnapshot, on the user interface thread from the copy the worker
// posted. A ProjectionCache carries the clip rows of one projection to the
// next, so that only the clips that changed are built again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/clip_row_buffers.hpp"
#include "records/clip_row_shift.hpp"
#include "records/project_records.hpp"
#include "workers/clip_projection.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

// What EditorState receives from one projection post, besides the rows.
struct ProjectionState {
  ui::ProjectProjection project;
  std::int32_t missing_media_count = 0;
  bool can_undo = false;
  bool can_redo = false;
  std::uint64_t edit_state = 0;
  bool project_dirty = false;
  bool has_project_path = false;
  std::string project_title;
  std::string project_path;
  // Where the clip row lists of `project` go back when let go of, for a
  // later projection to build in; null when they are simply freed.
  std::shared_ptr<ui::ClipRowBuffers> row_buffers;
  // The stamps of the clip rows of each track of `project`, in its order.
  std::vector<ui::ClipRowStamps> row_stamps;
  // And how each row came from a row of the last projection: the list the
  // cache keeps, shared, not copied (a long track's is most of its rows).
  std::vector<std::shared_ptr<const ui::ClipRowMoves>> row_moves;
};

// The clip rows of the last projection built with it, each with the clip it
// was built from. A clip's row depends on the clip, its media and, for a
// generated clip, the engine's measure of its picture: a row is built again
// when any of these changed (all of them when the media pool changed), and
// moved along with a clip that changed only where it starts. The
// clip is the project's own value, held (models::SharedItemsMap::share):
// a project that has it at the same address has it unchanged, which a long
// track's clips would otherwise cost a comparison each.
class ProjectionCache {
 public:
  // How a row came from an earlier one (shift_clip_row).
  using Move = ui::ClipRowMove;
  // A row the cache holds, with the clip it shows. A clip that only moved
  // has its row moved when the row is read (`info`), not each time: the
  // lists kept from earlier projections move their own rows, and this one
  // is seldom read.
  struct Entry {
    std::uint64_t id = 0;  // of the clip
    std::shared_ptr<const models::Clip> clip;
    // The version of `clip` in its track's store (none for a copy of its
    // own), and where it lies: a clip a ripple moved is told from these alone.
    models::SharedItemsMap<models::ClipId, models::Clip>::Version version;
    models::TimeRange timeline;
    std::optional<GeneratorExtent> extent;
    std::int64_t lag = 0;
    std::uint64_t stamp = 0;
    Move move;
    std::uint64_t pass = 0;
    // What of the rest of the project `info` shows (its link and sync
    // offset), kept beside the above: a long track's rows are told unchanged
    // from these without a look into each row.
    std::optional<std::uint64_t> shown_link;
    std::string sync_offset;
    ui::ClipInfo info;  // the row of `clip` at `lag` ticks before its start
  };
  struct Row {
    Entry& entry;
    std::uint64_t stamp;  // a new one each time the row is built or moved
    Move move;
  };
  // Where the rows of a track's clips, asked for in order, are found
  // without a look-up: `entry`, an entry this cache holds that may be the
  // clip's (the one at its place in the track's last rows), and where in
  // the track's store the last clip asked for lay.
  struct Near {
    Entry* entry = nullptr;
    models::SharedItemsMap<models::ClipId, models::Clip>::Near place;
  };
  // The row of `clip`, a clip of `track`, as clip_info builds it, from the
  // cache when it holds it.
  // `partnered`: another clip shares the clip's link group (a group of
  // one, as Unlink leaves, is shown as no link). `near`: where the last
  // clip of the track asked for lay, and the entry that may be this one's.
  [[nodiscard]] Row row(const models::Track& track, const models::Clip& clip,
                        const models::Project& project, const GeneratorExtents& extents,
                        const std::string& sync_offset, bool partnered = true,
                        Near* near = nullptr);
  // The row of `entry` (one `row` gave in a projection of `project`, or of
  // a project with the same media whose track kept that clip), moved to
  // where its clip starts; built again where moving it would not be exact.
  [[nodiscard]] static const ui::ClipInfo& info(Entry& entry, const models::Project& project,
                                                const GeneratorExtents& extents);
  // Starts a projection of `project`; rows of clips not asked for since
  // the last start are dropped at the next.
  void begin(const models::Project& project);
  // What a projection keeps of each track: its clips in order and their
  // links, and the rows it showed with what they were built from. A track
  // with the very clips it had in the last projection (one store,
  // same_clip_store) keeps them, so a long track
  // an edit did not touch costs no look at each of its clips.
  struct TrackMemo {
    std::vector<const models::Clip*> sorted;  // Track::clips_sorted
    TrackLinks links;
    // What of the rest of the project the track's rows were built from:
    // the sync offsets, the clips alone in their link group and the
    // generated clips' extents, of the track's clips.
    struct Context {
      std::vector<std::pair<models::ClipId, std::string>> offsets;
      std::vector<models::ClipId> alone;
      std::vector<std::pair<models::ClipId, GeneratorExtent>> extents;
      friend bool operator==(const Context&, const Context&);
    };
    bool has_rows = false;  // the rows below were built in `context`
    Context context;
    std::vector<Entry*> rows;  // the cache's rows, in order
    // The rows of the track's last projection, when its clips changed since
    // (`rows` then being built again): an edit that moves clips along keeps
    // their order, so most clips find their row at the same place.
    std::vector<Entry*> rows_before;
    ui::ClipRowStamps stamps;
    std::shared_ptr<ui::ClipRowMoves> moves;  // of each row; null before the rows are built
    std::vector<std::pair<models::MediaId, std::int32_t>> uses;  // clips per media
  };
  // The memo of `track` of the project begun: kept when the track has the
  // clips it had in the last projection, else read again without rows.
  [[nodiscard]] TrackMemo& memo(const models::Track& track);
  // Ends the projection of `project` (the one begun): the next keeps what
  // of it did not change.
  void end(std::shared_ptr<const models::Project> project);
  // The clips of `track` in order (TrackMemo::sorted) as the last
  // projection read them, when `track` holds the very clips it had there;
  // null otherwise.
  [[nodiscard]] const std::vector<const models::Clip*>* sorted_clips(const models::Track& track) const;
  // The memory the projections built with this cache build their row lists
  // in (see ProjectionState::row_buffers).
  [[nodiscard]] const std::shared_ptr<ui::ClipRowBuffers>& buffers() const { return buffers_; }

 private:
  // Whether `clip` is `held` at another start, all else equal.
  [[nodiscard]] static bool only_moved(const models::Clip& held, const models::Clip& clip);

  std::unordered_map<std::uint64_t, Entry> clips_;  // by clip id
  // The project of the last projection, which holds the clips the memos
  // point to, and the memos by track id.
  std::shared_ptr<const models::Project> last_;
  std::unordered_map<std::uint64_t, TrackMemo> tracks_;
  std::map<models::MediaId, models::MediaSource> media_;
  std::uint64_t pass_ = 0;
  std::shared_ptr<ui::ClipRowBuffers> buffers_ = std::make_shared<ui::ClipRowBuffers>();
};

// A projection built where the user interface need not wait for it (the
// first of a project opened, on the worker while the window makes its
// editor), with the cache it was built with: the user interface's cache
// becomes this one, as if it had built the projection itself.
struct BuiltProjection {
  ProjectionState state;
  ProjectionCache cache;
};

// Media rows carry no thumbnail: the user interface's thumbnail cache has
// them.
[[nodiscard]] ProjectionState build_projection(const ProjectSnapshot& snapshot);
// The same, building only the clip rows `cache` does not hold already.
[[nodiscard]] ProjectionState build_projection(const ProjectSnapshot& snapshot,
                                               ProjectionCache& cache);

// "03:07" below an hour, "1:02:03" from an hour on.
[[nodiscard]] std::string media_duration_text(const models::MediaSource& media);

}  // namespace tarvane::workers
