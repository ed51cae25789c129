#pragma once
// What the user is told about a project's media files that are there but do
// not hold what the project expects: files it cannot read when the project
// is opened, a relinked file shorter than the clips that use it, and files
// that changed on disk. The first two leave the project as it is: what
// cannot be read is drawn as nothing and heard as silence, and so is the
// part of a clip past its file's end.

#include <optional>
#include <string>

#include "tarvane/models/project.hpp"
#include "tarvane/probe/probe.hpp"

namespace tarvane::workers {

// The error dialog's titles for these notices, which report no failure.
inline constexpr const char* kRelinkedTitle = "Media relinked";
inline constexpr const char* kOpenedTitle = "Project opened";
inline constexpr const char* kRecoveredTitle = "Project recovered";
inline constexpr const char* kChangedTitle = "Media changed on disk";

// The media files of `project` that are there (a missing file is the relink
// dialog's) but that the file system refuses: a device, a pipe, a folder, a
// file the user may not read, an empty file. "Couldn't read {path}: {reason}"
// for one, for several a first line with their number and a line per file;
// none when every file that is there may be read.
[[nodiscard]] std::optional<std::string> unreadable_media_notice(const models::Project& project);

// Where the file of `source` ends, in the ticks of `range`'s rate, when
// `range` (the part of it a clip shows) reaches past that end; none when the
// range fits.
[[nodiscard]] std::optional<std::int64_t> file_end_within(const models::MediaSource& source,
                                                          const models::TimeRange& range);

// After `media` was relinked, the clips that use more of it than its new file
// holds: "3 clips use more of “clip” than the 4.0 s of clip2.mp4", `name`
// being what the media was called before the relink; none when every clip
// fits, and none for a still image, which fills a clip of any length.
[[nodiscard]] std::optional<std::string> short_media_notice(const models::Project& project,
                                                            models::MediaId media, const std::string& name);

// After the file of `media` changed on disk (`name` what the media was
// called before): "“clip” is now 4.0 s long; 1 clip was cut to end with it"
// when it was read again (`cut` clips cut at its new end, `past` lying wholly
// past it, which show nothing), "“clip” can no longer be read from clip.mp4"
// when it was not (`read` false).
[[nodiscard]] std::string changed_media_notice(const models::MediaSource& media, const std::string& name, bool read,
                                               std::size_t cut, std::size_t past);

// Whether the file `info` found still holds what `media` recorded of it, as
// far as its clips can tell: the same kind (a picture, a video, sound alone),
// pictures and sound where the record has them, and at least its length (to
// a picture). Its size and rate are not compared: an earlier version of the
// editor may have read them otherwise from the same file.
[[nodiscard]] bool holds_what_was_recorded(const models::MediaSource& media,
                                           const probe::MediaInfo& info);

// The media files of `project` that are there and can be read but do not
// hold what it recorded of them (holds_what_was_recorded), a line for each: "<path>
// changed since the project was saved: it is now 4.0 s long (it was 8.0 s);
// 1 clip reaches past its end"; none when every such file holds what was
// recorded. For an export of the project as it was saved, which the window
// would not make: it follows such files once the project is open.
[[nodiscard]] std::optional<std::string> changed_since_saved_notice(const models::Project& project);

// A media file of `project` cut short since it was read (a copy or a download
// that stopped: see probe::ProbeError::Kind::CutShort) that a clip uses past
// where it can be read, with the probe's refusal of it; none when every clip
// lies within what its file holds. An export would fail only when it reached
// the cut, after most of its work.
struct CutShortMedia {
  std::filesystem::path path;
  probe::ProbeError refusal;
};
[[nodiscard]] std::optional<CutShortMedia> media_cut_short_under_clips(
    const models::Project& project);

}  // namespace tarvane::workers
