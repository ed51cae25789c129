#pragma once
// The note each movie the exporter or the join writes carries in its
// container's comment, by which a movie this program wrote is told from
// footage: the join replaces a file already at its destination only when it
// is such a movie, as a whole export, a piece or an earlier join.

#include <filesystem>
#include <string_view>

namespace tarvane::encoder {

// A whole export's note, and a joined movie's; a piece's says which frames
// it holds (piece_join.hpp's piece_note), after the same words.
inline constexpr std::string_view kMovieNote = "Tarvane export";

// Whether `text` is the note of a whole movie or of a piece.
[[nodiscard]] bool is_movie_note(std::string_view text);

// Whether the file at `path` is an MP4 movie that carries such a note.
[[nodiscard]] bool carries_movie_note(const std::filesystem::path& path);

}  // namespace tarvane::encoder
