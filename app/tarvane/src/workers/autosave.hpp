#pragma once
// Autosave slots: crash-recovery copies of unsaved projects in
// $HOME/.tarvane/autosave, each with a sidecar "<slot>.meta.json" that names
// the project file the copy belongs to. The preview worker writes and deletes
// them (handle_autosave); the shell scans them at start-up and offers the
// newest eligible one. Both sides name slots with this one module.
//
// Slot names: the 64-bit FNV-1a hash of the project path's bytes as 16
// lower-case hex digits plus ".tarvane"; "unsaved-<pid>.tarvane" for a project
// that was never saved. The raw bytes, not the path shown as text: two paths
// that differ only in bytes that are not UTF-8 would otherwise share a slot.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/models/project.hpp"
#include "workers/copy_kept.hpp"

namespace tarvane::workers::autosave {

// The project file as it was when the copies in a slot began: its size and
// its time of change. Work restored from the slot is measured against it, so
// that a Save over a file saved since (by another editor) asks first.
struct SourceFile {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed;
  friend bool operator==(const SourceFile&, const SourceFile&) = default;
};

struct SlotMeta {
  std::optional<std::filesystem::path> source;
  // None for a project never saved, a file that could not be looked at, and
  // in the sidecars of earlier versions.
  std::optional<SourceFile> source_file;
  CopyKept kept = CopyKept::kWhileRunning;
  friend bool operator==(const SlotMeta&, const SlotMeta&) = default;
};

[[nodiscard]] std::uint64_t fnv1a64(std::string_view bytes);
// "autosave" in the program's folder (support::app_folder).
[[nodiscard]] std::filesystem::path dir();
// The copies hold the user's unsaved work, which may be private: the folder
// is the user's alone (kFolderMode), and each slot and sidecar is written
// with support::kPrivateFileMode, never open to more people than the project.
inline constexpr std::filesystem::perms kFolderMode = std::filesystem::perms::owner_all;
[[nodiscard]] std::string slot_name(const std::optional<std::filesystem::path>& project);
[[nodiscard]] std::filesystem::path slot_path(const std::filesystem::path& folder,
                                              const std::optional<std::filesystem::path>& project);
// The slot's file name followed by ".meta.json", in the same folder.
[[nodiscard]] std::filesystem::path meta_path(const std::filesystem::path& slot);

// The file at `project` as it is now; nothing when it cannot be looked at.
[[nodiscard]] std::optional<SourceFile> source_file_now(const std::filesystem::path& project);

// The sidecar's compact JSON: {"source":"..."} or {"source":null}, with
// "source_file":{"modified_ns":...,"size":...} after it when that is known
// (the time in nanoseconds since 1970 UTC), and "kept_at_stop":true for a
// copy kept as the editor was stopped. A source that is not UTF-8 is
// written repaired (write_meta refuses it first).
[[nodiscard]] std::string serialise_meta(const SlotMeta& meta);
// Writes the sidecar atomically. A source path that is not valid UTF-8 cannot
// be written as JSON text and fails like a failed write: the slot then has no
// sidecar and is never offered under a wrong name.
[[nodiscard]] std::expected<void, std::string> write_meta(
    const std::filesystem::path& slot, const std::optional<std::filesystem::path>& source,
    const std::optional<SourceFile>& source_file = std::nullopt,
    CopyKept kept = CopyKept::kWhileRunning);
// Parses a sidecar's bytes; the error is a short reason. A "source_file" or
// a "kept_at_stop" that is not as written reads as none: the slot stays
// offered.
[[nodiscard]] std::expected<SlotMeta, std::string> read_meta(std::string_view bytes);
// Reads and parses the sidecar of `slot`.
[[nodiscard]] std::expected<SlotMeta, std::string> read_slot_meta(
    const std::filesystem::path& slot);
// Writes one autosave: the sidecar first, then the project copy into the slot
// (each through a temporary file and a rename). In that order a stop between
// the two writes never leaves a slot that the scan passes over for want of a
// sidecar; the previous slot, if any, stays whole and offered. `between` runs
// after the sidecar; answering false stops there (a stand-in for a crash).
struct SlotWriteError {
  bool sidecar = false;  // the sidecar failed; otherwise the project copy
  std::string message;
};
[[nodiscard]] std::expected<void, SlotWriteError> write_slot(
    const models::Project& project, const std::filesystem::path& slot,
    const std::optional<std::filesystem::path>& source,
    const std::optional<SourceFile>& source_file = std::nullopt,
    const std::function<bool()>& between = {}, CopyKept kept = CopyKept::kWhileRunning);

// A running editor's hold on one slot: an exclusive flock(2) on
// "<slot>.lock" beside it. The preview worker holds the claim of the slot it
// writes from its first write until it deletes or leaves the slot, and the
// recovery scan holds the claim of each slot it offers until its question is
// answered. No editor offers, writes or deletes a slot whose claim another
// holds, so a second editor started with the same home neither offers the
// first one's autosave nor deletes it. The lock goes with the process: the
// slots of an editor that was killed can be claimed at once, and are then
// offered to the user (never written over or deleted unasked: an editor
// writes only into a slot that it made or restored).
class SlotClaim {
 public:
  // The claim; nothing when another process holds it (or this one, through
  // another claim) or when the lock file cannot be made.
  [[nodiscard]] static std::optional<SlotClaim> take(const std::filesystem::path& slot);
  SlotClaim(SlotClaim&& other) noexcept;
  SlotClaim& operator=(SlotClaim&& other) noexcept;
  SlotClaim(const SlotClaim&) = delete;
  SlotClaim& operator=(const SlotClaim&) = delete;
  // Deletes the lock file and lets the lock go; the slot stays.
  ~SlotClaim();

  [[nodiscard]] const std::filesystem::path& slot() const { return slot_; }

 private:
  SlotClaim(std::filesystem::path slot, int fd) : slot_(std::move(slot)), fd_(fd) {}
  void release();

  std::filesystem::path slot_;
  int fd_ = -1;
};

// The slot's file name followed by ".lock", in the same folder.
[[nodiscard]] std::filesystem::path lock_path(const std::filesystem::path& slot);
// Where an editor keeps its copy when `slot` is another editor's (held by a
// running one, or left by one that ended without saving):
// "<slot name less .tarvane>-<pid>.tarvane", and for the `nth` one after
// that "<slot name less .tarvane>-<pid>-<nth>.tarvane".
[[nodiscard]] std::filesystem::path slot_beside(const std::filesystem::path& slot, int nth = 1);

// Deletes the slot, then its sidecar; errors (missing files too) are ignored.
// The caller holds the slot's claim.
void discard(const std::filesystem::path& slot);

// Moves aside an "unsaved-<pid>" slot of this process's id left by an earlier
// process that had the same id, so the preview worker of this process never
// overwrites or deletes recovery data that it did not write. The slot keeps
// being offered under its new name. A slot that a running editor holds (one
// with this id in another process namespace) stays. Call before the preview
// worker starts.
void claim_unsaved_slot(const std::filesystem::path& folder);

struct Candidate {
  std::filesystem::path slot;
  std::optional<std::filesystem::path> source;
  std::filesystem::file_time_type time;
  CopyKept kept = CopyKept::kWhileRunning;
  // Held while the slot is offered; handed on to the preview worker with a
  // restore.
  std::shared_ptr<SlotClaim> claim;
};

// Which slots the scan may choose: the ones no running editor holds (the
// start-up's scan, which claims the slot it chooses), or every one, as a
// start after every running editor has ended would see them (no claim).
enum class HeldSlots { kPassedOver, kAsAfterTheirEditorsEnd };

// The scan: every slot that has a readable sidecar and whose project file is
// missing or older than the slot, of those `held` allows, newest first (two
// slots of one project included: each may hold work the other lacks). Only
// the slots of `project` when one is given. Nothing when the folder cannot
// be listed or holds no such slot.
[[nodiscard]] std::vector<Candidate> choose_slots(
    const std::filesystem::path& folder, HeldSlots held = HeldSlots::kPassedOver,
    const std::optional<std::filesystem::path>& project = std::nullopt);
// The newest of them.
[[nodiscard]] std::optional<Candidate> choose_slot(const std::filesystem::path& folder,
                                                   HeldSlots held = HeldSlots::kPassedOver);

// The recovery question's text for a slot of `source`: a crash's, or that
// of work kept as the editor was stopped, which ended cleanly.
[[nodiscard]] std::string recovery_text(const std::optional<std::filesystem::path>& source,
                                        CopyKept kept = CopyKept::kWhileRunning);

}  // namespace tarvane::workers::autosave
