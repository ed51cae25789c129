#pragma once
// The project file read in one pass, from the JSON text's events
// (json_events.hpp) straight into the model, without a tree of the whole
// document: a long project's tree costs more than the parsing itself, to
// build and to free.
//
// It reads the form the writer writes (records as objects, their members in
// any order) and takes what is rare or nested deeply (generated content,
// keyframes, effects, transitions, markers...) through the tree decoders, one
// small tree each. For anything else (a legacy form, a member twice, a value
// out of range, a syntax error...) it gives up and gives nothing: the tree
// reader then reads the text as it always has and gives its model or its
// error, so a file reads the same either way.

#include <cstddef>
#include <optional>
#include <string_view>

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

// Arrays and objects nested this deep are refused (the tree reader names the
// place; the one-pass reader leaves such a text to it). The writer nests 15
// levels at most; a file nested far deeper holds what no edit made (64
// levels of arrays under a key no record defines opened without a word).
inline constexpr std::size_t kMaxNesting = 32;

// The decoded document (its schema as written, the identifier counters
// untouched), or nothing when the one-pass reader does not take the text.
[[nodiscard]] std::optional<Project> stream_project(std::string_view text);

}  // namespace tarvane::models::detail
