#pragma once
// What the editor has learnt about one media file from the file itself: the
// words spoken in it and the shots it is made of.
//
// An analysis belongs to the file it was made from, named by the media's
// path and told apart by its fingerprint (size and modification time): a
// file that no longer has that fingerprint has its analysis dropped
// (drop_stale_analysis), and one found again unchanged keeps it. A file that
// cannot be found is not known to have changed: its item keeps the analysis
// until the file is found again or relinked, and is checked then.
//
// Times, both exact:
//   - words count in whole microseconds of source time, 0 being the start of
//     the file's own time (where source frame 0 is);
//   - shots count in source frames at the media's frame rate, half-open
//     [start, end), as clips' source ranges do.
//
// An analysis is immutable once made. MediaSource holds it through
// AnalysisRef, a shared pointer to const, so copying a project (the
// snapshots, undo, the assistant's sandbox) copies one reference; a change
// builds a new MediaAnalysis (with_transcript, with_shots) and stores a new
// reference. AnalysisRef compares by content.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/models/ids.hpp"

namespace tarvane::models {

struct MediaSource;

// Size in bytes and modification time in nanoseconds since 1970-01-01 UTC.
struct FileFingerprint {
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// The file's fingerprint now; none when it cannot be read (missing, not a
// regular file).
[[nodiscard]] std::optional<FileFingerprint> read_fingerprint(const std::filesystem::path& path);

struct TranscriptWord {
  std::string text;
  std::int64_t start_us = 0;  // source time, start <= end
  std::int64_t end_us = 0;
  friend bool operator==(const TranscriptWord&, const TranscriptWord&) = default;
};

struct Transcript {
  std::string language;  // as the speech server named it ("en", "english"); may be empty
  std::vector<TranscriptWord> words;  // in time order
  friend bool operator==(const Transcript&, const Transcript&) = default;
};

struct Shot {
  std::int64_t start = 0;  // source frames, start < end
  std::int64_t end = 0;
  float steadiness = 0;  // 0-1, higher is steadier
  float sharpness = 0;   // 0-1, higher is sharper
  std::string description;  // may be empty
  friend bool operator==(const Shot&, const Shot&) = default;
};

struct MediaAnalysis {
  FileFingerprint fingerprint;
  std::optional<Transcript> transcript;
  std::optional<std::vector<Shot>> shots;
  // Why the shots of this file could not be found ("decode failed"), as the
  // user was told: the file as it is is not scanned again by itself.
  std::optional<std::string> shots_failure;

  // Nothing learnt: such an analysis is not kept.
  [[nodiscard]] bool empty() const { return !transcript && !shots && !shots_failure; }
  friend bool operator==(const MediaAnalysis&, const MediaAnalysis&) = default;
};

class AnalysisRef {
 public:
  AnalysisRef() = default;
  explicit AnalysisRef(MediaAnalysis analysis)
      : ptr_(analysis.empty() ? nullptr : std::make_shared<const MediaAnalysis>(std::move(analysis))) {}

  [[nodiscard]] const MediaAnalysis* get() const noexcept { return ptr_.get(); }
  [[nodiscard]] const MediaAnalysis* operator->() const noexcept { return ptr_.get(); }
  [[nodiscard]] const MediaAnalysis& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

  // The transcript or the shots, when there is an analysis that has them.
  [[nodiscard]] const Transcript* transcript() const noexcept {
    return ptr_ && ptr_->transcript ? &*ptr_->transcript : nullptr;
  }
  [[nodiscard]] const std::vector<Shot>* shots() const noexcept {
    return ptr_ && ptr_->shots ? &*ptr_->shots : nullptr;
  }

  friend bool operator==(const AnalysisRef& a, const AnalysisRef& b) {
    if (a.ptr_ == b.ptr_) return true;
    return a.ptr_ && b.ptr_ && *a.ptr_ == *b.ptr_;
  }

 private:
  std::shared_ptr<const MediaAnalysis> ptr_;
};

// `old` with its transcript (or shots) replaced, for a file of fingerprint
// `of`. When `old` was made from another fingerprint, its other parts
// belong to another file and are left out.
[[nodiscard]] AnalysisRef with_transcript(const AnalysisRef& old, FileFingerprint of,
                                          std::optional<Transcript> transcript);
[[nodiscard]] AnalysisRef with_shots(const AnalysisRef& old, FileFingerprint of,
                                     std::optional<std::vector<Shot>> shots);
// `old` noting that the shots of the file of fingerprint `of` could not be
// found, and why; shots found since replace the note (with_shots).
[[nodiscard]] AnalysisRef with_shots_failure(const AnalysisRef& old, FileFingerprint of,
                                             std::string why);

// Whether the item has an analysis its file, as it is now, was not the one
// made from: the file has another fingerprint, or cannot be read.
[[nodiscard]] bool has_analysis_of_another_file(const MediaSource& media);

// Drops the analysis of every media item whose file is there with another
// fingerprint than the one it was made from (changed or replaced); the
// items whose files cannot be found keep theirs. Returns the ids of the
// items that lost theirs.
std::vector<MediaId> drop_stale_analysis(std::map<MediaId, MediaSource>& pool);

}  // namespace tarvane::models
