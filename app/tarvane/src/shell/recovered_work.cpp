// Restoring a copy of unsaved work that an editor left behind.

#include "shell/recovered_work.hpp"

#include <utility>

#include "shell/path_text.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::shell {
namespace {

// Hands the copy with its claim to the preview worker.
void restore_now(CommandSender& sender, workers::autosave::Candidate copy,
                 const std::function<void()>& next) {
  sender.send(workers::cmd::RestoreAutosave{copy.slot, copy.source, std::move(copy.claim)});
  next();
}

}  // namespace

dialogs::RestoreCopy restore_recovered(CommandSenderPtr sender, HeldProject held) {
  return [sender = std::move(sender), held](workers::autosave::Candidate copy,
                                            std::function<void()> next) {
    if (held == HeldProject::kAskedAtOpen || !copy.source ||
        !workers::project_held_elsewhere(*copy.source)) {
      restore_now(*sender, std::move(copy), next);
      return;
    }
    const QString name = QString::fromStdString(path_stem_text(*copy.source));
    auto answered = [sender, copy = std::move(copy), next](bool anyway) mutable {
      if (anyway) {
        restore_now(*sender, std::move(copy), next);
        return;
      }
      copy.claim.reset();
      next();
    };
    dialogs::ask_to_open_held_project(name, std::move(answered));
  };
}

}  // namespace tarvane::shell
