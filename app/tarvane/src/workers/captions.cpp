// Captions from speech: the words the chosen clips say, as they are heard on
// the timeline, grouped into caption text clips on a text track, in the
// default caption style, as one undo step; and the cues of a SubRip file
// imported as such clips.

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "tarvane/models/caption_groups.hpp"
#include "tarvane/models/clip_words.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/models/srt_text.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;

std::expected<std::size_t, std::string> add_caption_clips(engine::Engine& engine,
                                                          std::span<const models::Caption> captions) {
  if (auto r = apply_action(engine, engine::act::AddCaptions{{captions.begin(), captions.end()}}); !r)
    return std::unexpected(r.error());
  return captions.size();
}

void handle_captions_from_speech(engine::Engine& engine, const cmd::CaptionsFromSpeech& c, WorkerContext& ctx) {
  const models::Project& project = engine.project();
  std::vector<ClipId> clips;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    const models::Clip* clip = id ? project.clip(ClipId{*id}) : nullptr;
    if (clip == nullptr) continue;
    // A piece of a multicam clip stands for the clip: its angle cuts part
    // pictures, not the answer it is heard saying.
    if (clip->multicam) {
      for (const models::Clip* piece : models::multicam_pieces(project, clip->multicam->group))
        clips.push_back(piece->id);
    } else {
      clips.push_back(clip->id);
    }
  }
  const bool asked_for_some = !c.clips.empty();
  bool transcribed = false;
  const auto words = models::timeline_words(project, clips, &transcribed);
  constexpr std::string_view kTitle = "Captions from speech";
  if (!transcribed) {
    publish_session_notice(ctx.sink, std::string(kTitle),
                           asked_for_some ? "The selected clips have not been transcribed yet: choose Transcribe "
                                            "in the clip menu first."
                                          : "No clip on the timeline has been transcribed yet: choose Transcribe "
                                            "in the clip menu first.");
    return;
  }
  const auto captions = models::group_captions(words, models::rules_within(project.timeline));
  if (captions.empty()) {
    publish_session_notice(ctx.sink, std::string(kTitle), "No speech was heard in these clips, so no caption was made.");
    return;
  }
  auto made = add_caption_clips(engine, captions);
  if (!made) {
    refuse_edit(engine, ctx.sink, "make the captions", made.error());
    return;
  }
  wlog()->info("captions from speech count={}", *made);
  publish_projection(engine, ctx.sink);
  publish_session_notice(ctx.sink, std::string(kTitle),
                         *made == 1 ? std::string("Made 1 caption.") : fmt::format("Made {} captions.", *made));
}

void handle_import_captions(engine::Engine& engine, const std::filesystem::path& path, WorkerContext& ctx) {
  const std::string shown = support::path_text(path);
  // A caption file is small; a larger one is not what it says it is.
  constexpr std::uintmax_t kLargest = 16u << 20;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    publish_import_failure(ctx.sink, shown, fmt::format("the file could not be read ({})", error.message()));
    return;
  }
  if (size > kLargest) {
    publish_import_failure(ctx.sink, shown, "it is larger than a caption file can be (16 MB)");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    publish_import_failure(ctx.sink, shown, "the file could not be read");
    return;
  }
  auto captions = models::read_srt(text);
  if (!captions) {
    wlog()->warn("caption import refused: {} path={}", captions.error().message(), shown);
    publish_import_failure(ctx.sink, shown,
                           fmt::format("it is not a SubRip caption file: {}", captions.error().message()));
    return;
  }
  auto made = add_caption_clips(engine, *captions);
  if (!made) {
    refuse_edit(engine, ctx.sink, "import the captions", made.error());
    return;
  }
  wlog()->info("captions imported count={} path={}", *made, shown);
  publish_projection(engine, ctx.sink);
  publish_session_notice(ctx.sink, "Captions imported",
                         fmt::format("{} {} from {}.", *made, *made == 1 ? "caption" : "captions",
                                     support::path_text(path.filename())));
}

}  // namespace tarvane::workers
