#pragma once
// The last step of writing a movie: its finished temporary file put in the
// destination's place.

#include <expected>
#include <filesystem>

#include "tarvane/encoder/encoder_error.hpp"

namespace tarvane::encoder {

// Syncs `temporary` and renames it over `destination`, which keeps the
// permissions of a file it replaces; the data is on the disk before the name
// points at it, so a power cut leaves the old movie or the new one. The
// system's refusals are Write errors naming the destination.
[[nodiscard]] std::expected<void, EncoderError> put_in_place(const std::filesystem::path& temporary,
                                                             const std::filesystem::path& destination);

}  // namespace tarvane::encoder
