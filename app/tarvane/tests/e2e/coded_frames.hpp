#pragma once
// Footage whose every picture says its frame number, and the numbers read
// back from a movie or a player frame: what lets a test check an edit or an
// export picture by picture.

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvane::e2e {

// A 160x90 movie at 25 frames a second, `seconds` long, whose picture of
// frame N shows N + `base` as eight upright bands, band k white where bit k
// of the number is set (128 tells a second file from the first). `audio`,
// when not empty, is an ffmpeg input of its sound ("-f lavfi -i sine=...").
[[nodiscard]] bool make_coded(const std::filesystem::path& file, int base, const std::string& audio = {},
                              int seconds = 2);

// The number each frame of a movie shows.
[[nodiscard]] std::vector<int> codes_of(const std::filesystem::path& movie);

// The number the bands of `frame` show across the row `y`, between x0 and x1.
[[nodiscard]] int code_in(const QImage& frame, int x0, int x1, int y);

}  // namespace tarvane::e2e
