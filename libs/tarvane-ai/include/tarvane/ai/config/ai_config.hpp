#pragma once
// The assistant's one piece of configuration: `~/.tarvane/config.toml`, written by the
// user and read afresh for every prompt. Its `[ai]` table names the chat service:
//
//   [ai]
//   base_url = "http://localhost:11434/v1"   # the client appends "/chat/completions"
//   model = "qwen2.5:7b"
//   api_key = "..."                           # optional
//   api_key_env = "OPENAI_API_KEY"            # optional; wins over api_key
//   vision = true                             # optional: the model takes pictures
//
// and an optional `[vision]` table of the same keys names another model (and
// endpoint) that takes pictures, for describing footage.
//
// A missing file, or one without `ai`, means "not configured", which is not an error.
// Failures are plain texts shown to the user unchanged as a chat row.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvane::ai::config {

// The `[ai]` table. Strings are taken as written: empty values are kept and nothing is
// trimmed. A `base_url` of a scheme other than http or https is refused when the file
// is read, in every table, and in [vision] one that would carry its key over plain
// http to another computer as well.
struct AiSection {
  std::string base_url;
  std::string model;
  std::optional<std::string> api_key;
  std::optional<std::string> api_key_env;
  // `vision = true`: the model takes pictures (read in [ai] only).
  bool vision = false;

  // The key to send, or none. With `api_key_env` set, `api_key` is not looked at and
  // the named variable must be set, valid UTF-8 and non-empty; otherwise the text
  // "api_key_env points at '{name}' but that environment variable is unset".
  // Without `api_key_env` the result is `api_key` as written (an empty key included).
  [[nodiscard]] std::expected<std::optional<std::string>, std::string> resolve_api_key() const;

  friend bool operator==(const AiSection&, const AiSection&) = default;
};

// The `[transcription]` table: the speech-to-text service that transcribes
// the footage's sound. The same key rules as `[ai]`; `language` (an ISO-639-1
// code such as "en") is sent when set, else the server guesses.
//
//   [transcription]
//   base_url = "http://localhost:8000/v1"   # the client appends "/audio/transcriptions"
//   model = "Systran/faster-whisper-small"
//   api_key_env = "OPENAI_API_KEY"           # or api_key; both optional
//   language = "en"                          # optional
struct TranscriptionSection {
  std::string base_url;
  std::string model;
  std::optional<std::string> api_key;
  std::optional<std::string> api_key_env;
  std::optional<std::string> language;

  // As AiSection::resolve_api_key.
  [[nodiscard]] std::expected<std::optional<std::string>, std::string> resolve_api_key() const;

  friend bool operator==(const TranscriptionSection&, const TranscriptionSection&) = default;
};

// The whole document; every key other than `ai`, `vision` and `transcription` is ignored.
struct ConfigFile {
  std::optional<AiSection> ai;
  // `[vision]`: a chat model that takes pictures, in the form of [ai] (base_url,
  // model, api_key or api_key_env), for describing footage and looking at it.
  std::optional<AiSection> vision;
  std::optional<TranscriptionSection> transcription;

  friend bool operator==(const ConfigFile&, const ConfigFile&) = default;
};

// "config.toml" in the program's folder (support::app_folder: `$HOME/.tarvane`, or
// `./.tarvane` when HOME is unset). The folder is not created. Never fails.
[[nodiscard]] std::filesystem::path config_path();

// Reads and parses the file at `path`.
// - no such file: a ConfigFile without `ai`;
// - any other read failure, invalid UTF-8 or a file over 1 MiB:
//   "could not read {path}: {reason}";
// - TOML syntax or schema faults: "could not parse {path}: {description}", where the
//   description names the line and column. Values are never quoted back in the
//   description (the file may hold a key).
[[nodiscard]] std::expected<ConfigFile, std::string> load(const std::filesystem::path& path);

}  // namespace tarvane::ai::config
