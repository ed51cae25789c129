#pragma once
// What a clip shows.

#include <variant>

#include "tarvane/models/generator.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/time_range.hpp"

namespace tarvane::models {

struct ClipSource {
  // The used range of a media file of the pool, at the media's own rate.
  struct Media {
    MediaId media;
    TimeRange source;
    friend bool operator==(const Media&, const Media&) = default;
  };

  std::variant<Media, Generator> value{Media{}};

  ClipSource() = default;
  ClipSource(Media m) : value(std::move(m)) {}            // NOLINT: implicit on purpose
  ClipSource(Generator g) : value(std::move(g)) {}        // NOLINT: implicit on purpose

  [[nodiscard]] const Media* media() const { return std::get_if<Media>(&value); }
  [[nodiscard]] Media* media() { return std::get_if<Media>(&value); }
  [[nodiscard]] const Generator* generated() const { return std::get_if<Generator>(&value); }
  [[nodiscard]] Generator* generated() { return std::get_if<Generator>(&value); }

  friend bool operator==(const ClipSource&, const ClipSource&) = default;
};

}  // namespace tarvane::models
