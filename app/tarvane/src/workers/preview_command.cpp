// Which commands render a frame after them, a few payload builders, track flag names.

#include "workers/preview_command.hpp"

#include <algorithm>


namespace tarvane::workers {

// Two commands are decided by what they carry, so they are answered before the visit, which looks
// at the type alone.
bool renders_after(const PreviewCommand& command) {
  // A cut edit sent as a preview asks for no frame here; any other does.
  if (const auto* e = std::get_if<cmd::CutEdit>(&command)) return !e->preview;
  // Deleting media changes the picture through the clips removed with it; with any other choice no
  // frame is asked for.
  if (const auto* d = std::get_if<cmd::DeleteMedia>(&command)) return d->clips == cmd::MediaClips::Remove;
  // The answer is fixed for each type at compile time. A command absent from this list gives false
  // without any warning, so a new one that changes the picture has to be added here.
  return std::visit(
      []<class T>(const T&) {
        return std::is_same_v<T, cmd::DropMedia> || std::is_same_v<T, cmd::DropGenerated> ||
               std::is_same_v<T, cmd::MoveClip> || std::is_same_v<T, cmd::MoveClipGroup> ||
               std::is_same_v<T, cmd::TrimClip> || std::is_same_v<T, cmd::DeleteClips> ||
               std::is_same_v<T, cmd::RemovePauses> || std::is_same_v<T, cmd::RemoveRanges> ||
               std::is_same_v<T, cmd::CaptionsFromSpeech> ||
               std::is_same_v<T, cmd::RemoveClipSpans> ||
               std::is_same_v<T, cmd::SetGenerator> || std::is_same_v<T, cmd::ResizeShape> ||
               std::is_same_v<T, cmd::SetClipSpeed> ||
               std::is_same_v<T, cmd::SetClipPitch> || std::is_same_v<T, cmd::SetSpeedCurve> ||
               std::is_same_v<T, cmd::SetSpeedCurvePoint> || std::is_same_v<T, cmd::SetClipCrop> ||
               std::is_same_v<T, cmd::AddEffect> || std::is_same_v<T, cmd::RemoveEffect> ||
               std::is_same_v<T, cmd::SetEffectParam> || std::is_same_v<T, cmd::AddTransition> ||
               std::is_same_v<T, cmd::RemoveTransition> || std::is_same_v<T, cmd::SetTransitionDuration> ||
               std::is_same_v<T, cmd::SetCanvas> || std::is_same_v<T, cmd::SetParamKeyframe> ||
               std::is_same_v<T, cmd::RemoveParamKeyframe> || std::is_same_v<T, cmd::RetimeKeyframes> ||
               std::is_same_v<T, cmd::RemoveKeyframes> || std::is_same_v<T, cmd::Split> ||
               std::is_same_v<T, cmd::Undo> || std::is_same_v<T, cmd::Redo> || std::is_same_v<T, cmd::Paste> ||
               std::is_same_v<T, cmd::Duplicate> || std::is_same_v<T, cmd::ToggleMainTrackMagnet> ||
               std::is_same_v<T, cmd::SetTrackFlag> || std::is_same_v<T, cmd::Open> ||
               std::is_same_v<T, cmd::RelinkMedia> || std::is_same_v<T, cmd::RelinkFromFolder> ||
               std::is_same_v<T, cmd::NewSession> || std::is_same_v<T, cmd::RestoreAutosave> ||
               std::is_same_v<T, cmd::ApplyAgentPlan> || std::is_same_v<T, cmd::DetachAudio> ||
               std::is_same_v<T, cmd::SyncBySound> || std::is_same_v<T, cmd::SplitAtShots> ||
               std::is_same_v<T, cmd::ShowSource> || std::is_same_v<T, cmd::PlaceSource> ||
               std::is_same_v<T, cmd::CutEdit> || std::is_same_v<T, cmd::MulticamEdit>;
      },
      command);
}

// Reads the session stamped on a command; both a type without the field and one not yet stamped
// give none.
AskedIn asked_in(const PreviewCommand& command) {
  return std::visit(
      []<class T>(const T& c) -> AskedIn {
        // The test has to be made at compile time: the visitor is built for every command type,
        // and naming the field would not compile for those that lack it.
        if constexpr (requires { c.asked_in; }) {
          return c.asked_in;
        } else {
          return std::nullopt;
        }
      },
      command);
}

// Stamps the command in place; types without the field pass through unchanged.
void ask_in(PreviewCommand& command, std::uint64_t session) {
  std::visit(
      [session]<class T>(T& c) {
        if constexpr (requires { c.asked_in; }) {
          // The first stamp stays: a command already marked with session 3 keeps 3 when this is
          // called with 4.
          if (!c.asked_in) c.asked_in = session;
        }
      },
      command);
}

// An aspect outside 0 to 5 falls back to 0 rather than to the nearest end: 5 is kept, while 6 and
// -1 both become 0.
cmd::SetCanvas make_set_canvas(std::int32_t aspect, std::array<std::uint8_t, 3> background) {
  return cmd::SetCanvas{aspect >= 0 && aspect <= 5 ? aspect : 0, background};
}

// A height or rate of zero or below means not given, and leaves the field as cmd::Export starts
// it. The test also keeps negatives from the unsigned cast, where -1 would become 4294967295.
cmd::Export make_export(std::filesystem::path path, std::int32_t height, std::int32_t fps, std::int32_t crf) {
  cmd::Export e;
  e.path = std::move(path);
  if (height > 0) e.short_side = static_cast<std::uint32_t>(height);
  if (fps > 0) e.fps = static_cast<std::uint32_t>(fps);
  // Clamped before it is narrowed to 8 bits: 300 becomes 51, where the cast alone would make it
  // 44, and -5 becomes 0.
  e.crf = static_cast<std::uint8_t>(std::clamp(crf, 0, 51));
  return e;
}

// The match is exact, case included, so "Muted" gives none and the caller has to handle an unknown
// name.
std::optional<cmd::TrackFlag> track_flag_from_name(std::string_view name) {
  if (name == "enabled") return cmd::TrackFlag::Enabled;
  if (name == "muted") return cmd::TrackFlag::Muted;
  if (name == "locked") return cmd::TrackFlag::Locked;
  if (name == "duck-source") return cmd::TrackFlag::DuckSource;
  return std::nullopt;
}

}  // namespace tarvane::workers
