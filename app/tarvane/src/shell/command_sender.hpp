#pragma once
// The shell's side of the preview worker's command channel. Handlers build a
// ShellCommand and hand it to a CommandSender; the sender that start-up
// installs forwards to the preview worker, tests install a recording one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "workers/preview_command.hpp"

namespace tarvane::shell {

namespace command {
// Writes (or deletes) the autosave slot of the current session.
struct Autosave {
  friend bool operator==(const Autosave&, const Autosave&) = default;
};
struct NewSession {
  friend bool operator==(const NewSession&, const NewSession&) = default;
};
struct Open {
  std::filesystem::path path;
  friend bool operator==(const Open&, const Open&) = default;
};
struct Save {
  std::filesystem::path path;
  friend bool operator==(const Save&, const Save&) = default;
};
struct ImportMedia {
  std::filesystem::path path;
  friend bool operator==(const ImportMedia&, const ImportMedia&) = default;
};
struct RelinkMedia {
  std::string media_id;  // decimal text, unchanged from the user interface
  std::filesystem::path path;
  friend bool operator==(const RelinkMedia&, const RelinkMedia&) = default;
};
struct RelinkFromFolder {
  std::filesystem::path folder;
  friend bool operator==(const RelinkFromFolder&, const RelinkFromFolder&) = default;
};
struct RestoreAutosave {
  std::filesystem::path autosave;
  std::optional<std::filesystem::path> source;
  friend bool operator==(const RestoreAutosave&, const RestoreAutosave&) = default;
};
struct Export {
  std::filesystem::path destination;
  std::optional<std::uint32_t> height;      // absent: the canvas height
  std::optional<std::uint32_t> frame_rate;  // absent: the timeline's rate
  std::uint8_t quality = 23;                // constant rate factor, 0..51
  friend bool operator==(const Export&, const Export&) = default;
};
struct CancelExport {
  friend bool operator==(const CancelExport&, const CancelExport&) = default;
};
}  // namespace command

using ShellCommand =
    std::variant<command::Autosave, command::NewSession, command::Open, command::Save, command::ImportMedia,
                 command::RelinkMedia, command::RelinkFromFolder, command::RestoreAutosave,
                 command::Export, command::CancelExport>;

class CommandSender {
 public:
  virtual ~CommandSender() = default;
  // Queues the command without blocking. False when the worker has gone
  // away; callers ignore that.
  virtual bool send(ShellCommand command) = 0;
  // Queues one of the preview worker's own commands (the editing callbacks
  // build these directly). False when the worker has gone away.
  virtual bool send_preview(workers::PreviewCommand command) = 0;
  // Waits, at most `limit`, until the worker has handled every command sent
  // before this call (so a save or autosave in progress has reached the
  // disk). True when it has; also true when there is no worker to wait for.
  virtual bool wait_until_handled(std::chrono::milliseconds limit) = 0;
};

using CommandSenderPtr = std::shared_ptr<CommandSender>;

// A sender for a session without a preview worker: drops every command with
// a debug log line.
CommandSenderPtr make_detached_sender();

}  // namespace tarvane::shell
