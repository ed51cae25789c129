// Autosave slots: naming, sidecars, writing one, and the start-up scan.

#include "workers/autosave.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "tarvane/models/persist.hpp"
#include "tarvane/support/app_folder.hpp"
#include "tarvane/support/atomic_write.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::workers {

namespace autosave {

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::filesystem::path dir() { return support::app_folder() / "autosave"; }

std::string slot_name(const std::optional<std::filesystem::path>& project) {
  if (!project) return fmt::format("unsaved-{}.tarvane", ::getpid());
  return fmt::format("{:016x}.tarvane", fnv1a64(project->native()));
}

std::filesystem::path slot_path(const std::filesystem::path& folder,
                                const std::optional<std::filesystem::path>& project) {
  return folder / slot_name(project);
}

std::filesystem::path meta_path(const std::filesystem::path& slot) {
  std::filesystem::path meta = slot;
  meta += ".meta.json";
  return meta;
}

namespace {

// Why the copy in the slot's folder, its sidecar included, was not written.
std::string copy_not_written(const std::filesystem::path& slot, std::string_view reason) {
  return fmt::format("couldn't write the autosave copy in {}: {}", support::path_text(slot.parent_path()),
                     reason);
}

}  // namespace

std::optional<SourceFile> source_file_now(const std::filesystem::path& project) {
  std::error_code error;
  SourceFile file{std::filesystem::file_size(project, error), {}};
  if (error) return std::nullopt;
  file.changed = std::filesystem::last_write_time(project, error);
  if (error) return std::nullopt;
  return file;
}

namespace {

// The time of change as written: nanoseconds since 1970, which no change of
// the file clock's own epoch moves.
std::int64_t nanoseconds_since_1970(std::filesystem::file_time_type time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

std::filesystem::file_time_type file_time_of(std::int64_t nanoseconds) {
  return std::chrono::file_clock::from_sys(
      std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(nanoseconds)));
}

std::optional<SourceFile> source_file_of(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto size = value.find("size");
  const auto modified = value.find("modified_ns");
  if (size == value.end() || !size->is_number_unsigned() || modified == value.end() ||
      !modified->is_number_integer())
    return std::nullopt;
  return SourceFile{size->get<std::uintmax_t>(), file_time_of(modified->get<std::int64_t>())};
}

}  // namespace

std::string serialise_meta(const SlotMeta& meta) {
  nlohmann::json doc = nlohmann::json::object();
  doc["source"] = meta.source ? nlohmann::json(support::path_text(*meta.source)) : nlohmann::json();
  if (meta.source_file) {
    doc["source_file"] = {{"size", meta.source_file->size},
                          {"modified_ns", nanoseconds_since_1970(meta.source_file->changed)}};
  }
  if (meta.kept == CopyKept::kAtStop) doc["kept_at_stop"] = true;
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::expected<void, std::string> write_meta(const std::filesystem::path& slot,
                                            const std::optional<std::filesystem::path>& source,
                                            const std::optional<SourceFile>& source_file,
                                            CopyKept kept) {
  if (source && !support::is_valid_utf8(source->native())) {
    return std::unexpected("sidecar path is not valid text");
  }
  if (auto written = support::write_file_atomically(
          meta_path(slot), serialise_meta(SlotMeta{source, source_file, kept}),
          support::kPrivateFileMode);
      !written) {
    return std::unexpected(copy_not_written(slot, written.error().code.message()));
  }
  return {};
}

std::expected<SlotMeta, std::string> read_meta(std::string_view bytes) {
  // A key given twice is an error, so the object is read with a callback
  // that counts "source" keys at the top level.
  int source_keys = 0;
  const nlohmann::json::parser_callback_t count_keys =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed == "source") {
          ++source_keys;
        }
        return true;
      };
  const nlohmann::json doc = nlohmann::json::parse(bytes, count_keys, false);
  if (doc.is_discarded()) return std::unexpected("not JSON");
  const auto source_of = [](const nlohmann::json& v) -> std::expected<SlotMeta, std::string> {
    if (v.is_null()) return SlotMeta{};
    if (v.is_string()) return SlotMeta{std::filesystem::path(v.get<std::string>())};
    return std::unexpected("source is neither a string nor null");
  };
  if (doc.is_object()) {
    if (source_keys > 1) return std::unexpected("duplicate field `source`");
    const auto it = doc.find("source");
    if (it == doc.end()) return SlotMeta{};
    auto meta = source_of(*it);
    if (const auto file = doc.find("source_file"); meta && file != doc.end()) {
      meta->source_file = source_file_of(*file);
    }
    if (const auto stop = doc.find("kept_at_stop"); meta && stop != doc.end() && *stop == true) {
      meta->kept = CopyKept::kAtStop;
    }
    return meta;
  }
  if (doc.is_array() && doc.size() == 1) return source_of(doc.front());
  return std::unexpected("not a slot record");
}

std::expected<SlotMeta, std::string> read_slot_meta(const std::filesystem::path& slot) {
  std::ifstream in(meta_path(slot), std::ios::binary);
  if (!in) return std::unexpected("no sidecar");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("the sidecar cannot be read");
  return read_meta(bytes);
}

std::expected<void, SlotWriteError> write_slot(const models::Project& project,
                                               const std::filesystem::path& slot,
                                               const std::optional<std::filesystem::path>& source,
                                               const std::optional<SourceFile>& source_file,
                                               const std::function<bool()>& between,
                                               CopyKept kept) {
  if (auto r = write_meta(slot, source, source_file, kept); !r)
    return std::unexpected(SlotWriteError{true, r.error()});
  if (between && !between()) return {};
  // Written here rather than by the project writer, whose texts speak of the
  // project file: the user's own file is never what failed.
  auto text = models::persist::project_to_string(project);
  if (!text) return std::unexpected(SlotWriteError{false, copy_not_written(slot, text.error().message)});
  if (auto written = support::write_file_atomically(slot, *text, support::kPrivateFileMode); !written) {
    return std::unexpected(SlotWriteError{false, copy_not_written(slot, written.error().code.message())});
  }
  return {};
}

std::filesystem::path slot_beside(const std::filesystem::path& slot, int nth) {
  if (nth <= 1) return slot.parent_path() / fmt::format("{}-{}.tarvane", slot.stem().string(), ::getpid());
  return slot.parent_path() / fmt::format("{}-{}-{}.tarvane", slot.stem().string(), ::getpid(), nth);
}

void discard(const std::filesystem::path& slot) {
  std::error_code ignored;
  std::filesystem::remove(slot, ignored);
  std::filesystem::remove(meta_path(slot), ignored);
}

void claim_unsaved_slot(const std::filesystem::path& folder) {
  const std::filesystem::path mine = slot_path(folder, std::nullopt);
  std::error_code error;
  if (!std::filesystem::exists(mine, error)) return;
  const auto claim = SlotClaim::take(mine);
  if (!claim) return;
  // Whoever wrote it is gone: this process has that id now. The new name
  // still ends in ".tarvane", so the scan keeps offering it.
  const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  const std::filesystem::path aside =
      folder / fmt::format("unsaved-{}-earlier-{}.tarvane", ::getpid(), stamp);
  std::filesystem::rename(meta_path(mine), meta_path(aside), error);
  std::filesystem::rename(mine, aside, error);
}

std::vector<Candidate> choose_slots(const std::filesystem::path& folder, HeldSlots held,
                                    const std::optional<std::filesystem::path>& project) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return {};
  std::vector<Candidate> chosen;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::filesystem::path slot = it->path();
    if (slot.extension() != ".tarvane") continue;
    auto meta = read_slot_meta(slot);
    if (!meta) continue;
    std::error_code time_error;
    const auto time = std::filesystem::last_write_time(slot, time_error);
    if (time_error) continue;
    // A project file saved at or after the autosave holds the copy's work,
    // unless the sidecar says the copy was made on the file as it was before
    // that save: another editor's, or that of another copy restored and
    // saved, which did not hold this one's work.
    if (meta->source) {
      std::error_code source_error;
      const auto source_time = std::filesystem::last_write_time(*meta->source, source_error);
      if (!source_error && time <= source_time &&
          (!meta->source_file || source_file_now(*meta->source) == meta->source_file))
        continue;
    }
    if (project && meta->source != project) continue;
    if (held == HeldSlots::kAsAfterTheirEditorsEnd) {
      chosen.push_back(Candidate{slot, meta->source, time, meta->kept, nullptr});
      continue;
    }
    // A slot a running editor holds is that editor's live work, not a crash's.
    auto claim = SlotClaim::take(slot);
    if (!claim) continue;
    chosen.push_back(Candidate{slot, meta->source, time, meta->kept,
                               std::make_shared<SlotClaim>(std::move(*claim))});
  }
  // Newest first; of equal times, the first listed first.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Candidate& a, const Candidate& b) { return a.time > b.time; });
  return chosen;
}

std::optional<Candidate> choose_slot(const std::filesystem::path& folder, HeldSlots held) {
  std::vector<Candidate> chosen = choose_slots(folder, held);
  if (chosen.empty()) return std::nullopt;
  return std::move(chosen.front());
}

std::string recovery_text(const std::optional<std::filesystem::path>& source, CopyKept kept) {
  std::string name =
      source && source->has_filename() ? support::path_text(source->stem()) : std::string();
  if (name.empty()) name = "an unsaved project";
  // Stopped from outside, the editor kept the work and ended as a close
  // does: nothing went wrong that the user should look into.
  if (kept == CopyKept::kAtStop) {
    return fmt::format(
        "Tarvane was stopped before unsaved work for \u201c{}\u201d was saved, and kept that work. "
        "Restore it?",
        name);
  }
  return fmt::format(
      "Tarvane didn't shut down cleanly, and unsaved work for \u201c{}\u201d was recovered. "
      "Restore it?",
      name);
}

}  // namespace autosave

}  // namespace tarvane::workers
