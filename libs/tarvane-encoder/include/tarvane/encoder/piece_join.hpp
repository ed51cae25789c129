#pragma once
// Joins the pieces of one export into one movie without encoding anything
// again: the pieces are exports of consecutive parts of one timeline with
// the same settings (tarvane::engine::ExportSettings' range), given in their
// order, and the movie is what the export of the whole would have been but
// for the encoders' rounding.
//
// Each piece must say which frames of the export it holds, the pieces
// following each other from the first frame to the last, and hold one H.264 picture stream and, when any does, one AAC
// sound stream, with the parameters of the first piece's (size, pixel format,
// time base, codec headers, sample rate, channels), and start on a keyframe.
// The pictures follow each other piece after piece. The sound of each piece
// runs a little past its ends on the whole export's grid of sound frames, so
// at each join the sound frames are cut at the grid point at or before the
// first picture of the piece after: the frames before it from the piece
// before, the rest from the piece after. Both were encoded from the same
// sound around the cut, so the sound goes on without a gap or a click, and
// its encoder's priming is the first piece's alone, as in the whole export.
//
// The movie is written as the exporter writes one: to a hidden temporary file
// beside the destination, renamed over it once complete; an error or a
// cancellation removes the temporary file and leaves a file already at the
// destination as it was. A file already there is replaced only when it is a
// movie this program wrote (movie_note.hpp): anything else may be footage,
// and the join is refused. Pieces are read as local MP4 files only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tarvane/encoder/encoder_error.hpp"
#include "tarvane/encoder/encoder_settings.hpp"

namespace tarvane::encoder {

struct JoinStats {
  std::uint64_t frames = 0;  // pictures in the movie
  std::size_t pieces = 0;
};

// Called with (pieces copied, pieces in all); answers true to go on, false to cancel.
using JoinProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Errors name the piece and what is wrong with it in the user's words
// ("unsupported: piece 2 (b.mp4) does not start on a keyframe"); a cancel is
// "unsupported: join cancelled".
[[nodiscard]] std::expected<JoinStats, EncoderError> join_pieces(const std::filesystem::path& destination,
                                                                 std::span<const std::filesystem::path> pieces,
                                                                 const JoinProgress& progress);

// The note a piece carries in its movie (the container's comment), and the
// piece it names; nothing for a text that is not such a note.
[[nodiscard]] std::string piece_note(const EncoderSettings::Piece& piece);
[[nodiscard]] std::optional<EncoderSettings::Piece> read_piece_note(std::string_view text);

// The text of the error a cancelled join returns.
inline constexpr const char* kJoinCancelled = "join cancelled";

}  // namespace tarvane::encoder
