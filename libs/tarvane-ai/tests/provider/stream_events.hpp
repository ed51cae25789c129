#pragma once
// Streamed chat-completion events as a chat service sends them.

#include <nlohmann/json.hpp>
#include <string>

namespace tarvane::ai::providers::testing {

// One server-sent event carrying `chunk`.
inline std::string data(const nlohmann::json& chunk) { return "data: " + chunk.dump() + "\n\n"; }

// A chunk that adds `piece` to the answer's text.
inline nlohmann::json text_chunk(const std::string& piece) {
  return {{"choices", {{{"index", 0}, {"delta", {{"content", piece}}}}}}};
}

}  // namespace tarvane::ai::providers::testing
