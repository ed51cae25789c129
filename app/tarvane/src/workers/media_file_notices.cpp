// What the user is told about media files that are not what the project expects.

#include "workers/media_file_notices.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "tarvane/probe/file_refusal.hpp"
#include "tarvane/probe/probe.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/failed_files.hpp"
#include "workers/folder_relink.hpp"

namespace tarvane::workers {

// Compares the project's record of its media with the files on disk and words what differs. Most
// of the notices rest on file_end_within, which says whether a clip's source range runs past what
// a file holds. For the check since saving, holds_what_was_recorded decides whether a difference
// matters and what_changed puts it into words. The project is only read: where a file holds
// something else now, a copy of its record is altered and the clips are measured against that. An
// empty result means there is nothing to tell.
std::optional<std::string> unreadable_media_notice(const models::Project& project) {
  std::vector<FailedFile> unreadable;
  for (const auto& [id, media] : project.media_iter()) {
    const probe::FileFacts facts = probe::file_facts(media.path);
    if (facts.status_error) continue;  // missing, or not to be looked up: the relink dialog's
    // Files that give no refusal are left out, so the message lists only those that are there but
    // cannot be read.
    if (auto reason = probe::file_refusal(facts)) unreadable.push_back({media.path.string(), std::move(*reason)});
  }
  if (unreadable.empty()) return std::nullopt;
  return failed_files_message("read", unreadable);
}

// Gives the file's end in the range's own ticks, and only when the range goes past it. A source of
// 240 ticks at 24 fps holds 300 ticks at 30 fps: a range ending at 300 gives none, one ending at
// 301 gives 300.
std::optional<std::int64_t> file_end_within(const models::MediaSource& source, const models::TimeRange& range) {
  const std::int64_t holds = models::rescale_ticks(source.duration.value, source.frame_rate, range.start.rate);
  if (range.end_value() <= holds) return std::nullopt;
  return holds;
}

std::optional<std::string> short_media_notice(const models::Project& project, models::MediaId media,
                                              const std::string& name) {
  const models::MediaSource* source = project.media(media);
  // A still fills a clip of any length.
  if (source == nullptr || source->is_image) return std::nullopt;
  // Clips are counted, not media items: a file used by three clips, two of them too long for it,
  // gives 2.
  std::size_t short_clips = 0;
  for (const auto& [track_id, track] : project.timeline.tracks) {
    for (const auto& [clip_id, clip] : track.clips) {
      const auto* used = clip.content.media();
      // Clips whose content is not media have no source range to compare.
      if (used == nullptr || used->media != media) continue;
      if (file_end_within(*source, used->source)) ++short_clips;
    }
  }
  if (short_clips == 0) return std::nullopt;
  const double seconds = models::ticks_to_seconds(source->duration.value, source->frame_rate);
  return fmt::format("{} {} more of \u201c{}\u201d than the {:.1f} s of {}", short_clips,
                     short_clips == 1 ? "clip uses" : "clips use", name, seconds,
                     support::path_text(source->path.filename()));
}

// The counts come from the caller and are worded separately. With cut 1 and past 2 the text ends
// "; 1 clip was cut to end with it; 2 clips lie past its end and show nothing". When `read` is
// false, both counts are left out.
std::string changed_media_notice(const models::MediaSource& media, const std::string& name, bool read,
                                 std::size_t cut, std::size_t past) {
  const std::string file = support::path_text(media.path.filename());
  if (!read) return fmt::format("\u201c{}\u201d can no longer be read from {}", name, file);
  std::string text = media.is_image ? fmt::format("\u201c{}\u201d has a new picture from {}", name, file)
                                    : fmt::format("\u201c{}\u201d is now {:.1f} s long, from {}", name,
                                                  models::ticks_to_seconds(media.duration.value, media.frame_rate),
                                                  file);
  if (cut > 0) text += fmt::format("; {} {} cut to end with it", cut, cut == 1 ? "clip was" : "clips were");
  if (past > 0)
    text += fmt::format("; {} {} past its end and {} nothing", past, past == 1 ? "clip lies" : "clips lie",
                        past == 1 ? "shows" : "show");
  return text;
}

namespace {

// Four significant digits tell 30000/1001 ("29.97 fps") from 30 ("30 fps").
std::string rate_text(models::Rational rate) {
  return fmt::format("{:.4g} fps", static_cast<double>(rate.num) / static_cast<double>(rate.den));
}

// How the file `info` found differs from `media`, the record of it, in
// words: "it is now 4.0 s long (it was 8.0 s), without sound".
std::string what_changed(const models::MediaSource& media, const probe::MediaInfo& info) {
  // A picture has no length, rate or sound worth comparing, so pictures are dealt with before any
  // of those are read.
  if (info.is_image)
    return media.is_image ? fmt::format("it is now a picture of {}×{} (it was {}×{})", info.width,
                                        info.height, media.width, media.height)
                          : fmt::format("it is now a picture of {}×{}", info.width, info.height);
  const models::Rational rate{info.frame_rate.num, info.frame_rate.den};
  const double now = models::ticks_to_seconds(info.duration, rate);
  if (media.is_image) return fmt::format("it is now {:.1f} s long, no longer a picture", now);
  const double was = models::ticks_to_seconds(media.duration.value, media.frame_rate);
  std::vector<std::string> parts;
  // The exact values are compared, so lengths that round alike still count as different: 8.04 s
  // and 8.01 s would both read "8.0" and are told as 8.040 and 8.010.
  if (now != was) {
    // Two lengths alike to a tenth of a second are told to a thousandth.
    const int digits = fmt::format("{:.1f}", now) == fmt::format("{:.1f}", was) ? 3 : 1;
    parts.push_back(
        fmt::format("it is now {:.{}f} s long (it was {:.{}f} s)", now, digits, was, digits));
  }
  if (info.width != media.width || info.height != media.height)
    parts.push_back(info.width == 0
                        ? std::string("it no longer has pictures")
                        : fmt::format("its pictures are now {}×{} (they were {}×{})", info.width,
                                      info.height, media.width, media.height));
  // Without pictures a frame rate says nothing to the user, so a width of 0 leaves it out.
  if (info.width != 0 && rate != media.frame_rate)
    parts.push_back(fmt::format("it now plays at {} (it was {})", rate_text(rate),
                                rate_text(media.frame_rate)));
  if (info.has_audio != media.has_audio)
    parts.push_back(info.has_audio ? "it now has sound" : "it no longer has sound");
  // Something has to follow the colon in the notice even when none of the compared properties
  // differ.
  std::string text = parts.empty() ? std::string("it is another file") : parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
  return text;
}

}  // namespace

// Asks whether the file can still serve the clips, not whether it is the same file: a longer file
// passes, and so does another picture size or frame rate. Losing or gaining pictures or sound does
// not.
bool holds_what_was_recorded(const models::MediaSource& media, const probe::MediaInfo& info) {
  if (info.is_image != media.is_image) return false;
  if (media.is_image) return true;  // a picture fills a clip of any length
  if ((info.width != 0) != (media.width != 0) || info.has_audio != media.has_audio) return false;
  const models::Rational rate{info.frame_rate.num, info.frame_rate.den};
  // Both rates have to be valid before ticks are turned into seconds with them.
  if (!rate.is_valid() || !media.frame_rate.is_valid()) return false;
  const double now = models::ticks_to_seconds(info.duration, rate);
  const double was = models::ticks_to_seconds(media.duration.value, media.frame_rate);
  // The longer of the two picture lengths is the slack, since the same file may be measured a
  // little differently. At 25 fps a picture is 0.04 s, so for a recorded 10 s a file of 9.98 s
  // passes and one of 9.9 s does not.
  const double picture =
      std::max(models::ticks_to_seconds(1, rate), models::ticks_to_seconds(1, media.frame_rate));
  return now + picture > was;
}

std::optional<std::string> changed_since_saved_notice(const models::Project& project) {
  std::vector<std::string> lines;
  std::set<std::filesystem::path> seen;
  for (const auto& [id, media] : project.media_iter()) {
    // Several media items may share one file; it is probed once and gives at most one line, judged
    // against the item met first.
    if (!seen.insert(media.path).second) continue;
    if (probe::file_facts(media.path).status_error) continue;  // missing: the export says so
    // A file that cannot be read: the export says why.
    const auto info = probe::probe(media.path);
    if (!info || holds_what_was_recorded(media, *info)) continue;
    // What the project would hold of the file, read again.
    models::MediaSource now = media;
    now.frame_rate = {info->frame_rate.num, info->frame_rate.den};
    // A negative length from the probe counts as 0, so every clip that uses some of the file then
    // reaches past its end.
    now.duration = {std::max<std::int64_t>(info->duration, 0), now.frame_rate};
    now.is_image = info->is_image;
    std::size_t past = 0;
    for (const auto& [track_id, track] : project.timeline.tracks)
      for (const auto& [clip_id, clip] : track.clips) {
        const auto* used = clip.content.media();
        const models::MediaSource* item = used != nullptr ? project.media(used->media) : nullptr;
        // Matched by path and not by media id, so clips of every item that shares the file are
        // counted in its one line. A file that is now a picture has no end to reach past.
        if (item != nullptr && item->path == media.path && !now.is_image &&
            file_end_within(now, used->source))
          ++past;
      }
    std::string line = fmt::format("{} changed since the project was saved: {}",
                                   media.path.string(), what_changed(media, *info));
    if (past > 0)
      line += fmt::format("; {} {} past its end", past, past == 1 ? "clip reaches" : "clips reach");
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return std::nullopt;
  std::string text = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
  return text;
}

// Stops at the first clip that needs what its file has lost. A file cut short beyond the part its
// clips use is not reported.
std::optional<CutShortMedia> media_cut_short_under_clips(const models::Project& project) {
  // Each file read once, however many clips use it.
  std::map<std::filesystem::path, std::optional<probe::ProbeError>> cut;
  for (const auto& [track_id, track] : project.timeline.tracks)
    for (const auto& [clip_id, clip] : track.clips) {
      const auto* used = clip.content.media();
      const models::MediaSource* media = used != nullptr ? project.media(used->media) : nullptr;
      if (media == nullptr || media->is_image) continue;
      // `first` is true only when the path is new to the map. A missing file keeps its empty
      // entry, so its clips are passed over below.
      auto [at, first] = cut.try_emplace(media->path);
      // The header and the index alone: a long project's files are many.
      if (first && !probe::file_facts(media->path).status_error)
        at->second = probe::cut_short_refusal(media->path);
      if (!at->second) continue;
      // What the file still holds, to a whole picture.
      models::MediaSource holds = *media;
      // Rounded down, so a picture only partly there does not count: 3.99 s at 25 fps is 99.75 and
      // gives 99 ticks.
      holds.duration.value = static_cast<std::int64_t>(std::floor(
          at->second->readable_seconds() * media->frame_rate.num / media->frame_rate.den));
      if (file_end_within(holds, used->source)) return CutShortMedia{media->path, *at->second};
    }
  return std::nullopt;
}

}  // namespace tarvane::workers
