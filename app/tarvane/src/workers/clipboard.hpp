#pragma once
// The worker's clip clipboard: copies of clips that Paste places again,
// with everything the user set on them and the files they show.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/engine/footage_format.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/media_source.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::workers {

struct ClipboardEntry {
  models::Clip clip;  // as copied; its link groups the copies pasted together
  models::TrackId track;
  std::int64_t duration = 0;
  std::int64_t offset = 0;  // start - base_tick
  models::TrackKind track_kind = models::TrackKind::Video;
  // Its track's place among the tracks of its kind, counted as their names
  // go (kind_place_order): in another project the copy goes to the track of
  // that kind at that place.
  std::size_t kind_place = 0;
};

// The tracks of `kind` of `timeline` in the order their names count (V1, V2
// ...): sound from the top of its tracks downwards, where the pictures
// meet it, every other kind from the bottom of the stack upwards.
[[nodiscard]] std::vector<models::TrackId> kind_place_order(const models::Timeline& timeline,
                                                           models::TrackKind kind);

// Never empty; entries sorted by start (equal starts keep selection order).
struct Clipboard {
  std::int64_t base_tick = 0;
  std::vector<ClipboardEntry> entries;
  // The pool items the clips show, as the copying project had them.
  std::map<models::MediaId, models::MediaSource> media;
};

// The clips as a document that another project, or another editor through
// the system clipboard, pastes from: a project of every track of `project` in its order (only
// the copied clips on them), at its frame rate, with the pool items shown.
[[nodiscard]] std::expected<std::string, std::string> clipboard_document(const models::Project& project,
                                                                         const Clipboard& board);
// The document read back as clips of a project at `rate`: their times moved
// to it when the copying project ran at another rate. The error says in
// words what is wrong with it.
[[nodiscard]] std::expected<Clipboard, std::string> clipboard_from_document(std::string_view text,
                                                                            models::Rational rate);

// The format a project that holds no pictures takes from the pasted ones:
// that of the file of the copied picture that starts first, as at a drop of
// that file. None where the project holds pictures or none is copied.
[[nodiscard]] std::optional<engine::FootageFormat> pasted_footage_format(const models::Project& project,
                                                                         std::string_view text);

struct Placement {
  const ClipboardEntry* entry = nullptr;
  models::TrackId track;
  std::int64_t start = 0;
};

}  // namespace tarvane::workers
