// The export's default destination and revealing a finished export in the file manager.

#include "shell/export_destination.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QDBusConnection>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "shell/path_text.hpp"
#include "tarvane/support/utf8.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell::export_ {

// Works out where an export goes by default and shows a finished export in the desktop's file
// manager. The default comes from the project file's path when there is one, else from the
// project's name and the first folder that fits. Revealing asks over the session bus first and
// falls back to opening the containing folder, at once when there is no bus, or later from the
// reply's callback.
std::string default_path(const std::optional<std::filesystem::path>& project, const std::string& name) {
  if (project && project->has_filename()) {
    std::filesystem::path file = *project;
    // Only the last extension is replaced: "trip.v2.proj" becomes "trip.v2.mp4".
    file.replace_extension(".mp4");
    return support::path_text(file);
  }
  // A name is a file name here, never a way into another folder.
  std::string file_name = name.empty() ? std::string("untitled") : name;
  std::replace(file_name.begin(), file_name.end(), '/', '-');
  if (file_name == "." || file_name == "..") file_name = "untitled";
  // Appended, not set with replace_extension, because a name may hold a dot of its own: "cut 1.5"
  // gives "cut 1.5.mp4", where replacing would give "cut 1.mp4".
  file_name += ".mp4";
  const char* base = std::getenv("HOME");
  if (base == nullptr) base = std::getenv("USERPROFILE");
  if (base == nullptr) return support::path_text(std::filesystem::path(".") / file_name);
  std::filesystem::path folder(base);
  std::error_code error;
  const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  // The error_code overload makes a folder that can't be examined count as absent instead of
  // throwing.
  if (std::getenv("HOME") != nullptr && !videos.isEmpty() &&
      std::filesystem::is_directory(videos.toStdString(), error)) {
    folder = videos.toStdString();
  } else if (std::filesystem::is_directory(folder / "Videos", error)) {
    folder /= "Videos";
  } else if (std::filesystem::is_directory(folder / "Movies", error)) {
    folder /= "Movies";
  }
  return support::path_text(folder / file_name);
}

namespace {

void open_folder_of(const QString& file, const std::function<void(const QString&)>& unanswered) {
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
  if (QDesktopServices::openUrl(folder)) return;
  tarvane::support::logger("tarvane_ui")
      ->error("failed to reveal export in file browser: {}",
              "no file manager answered on the session bus or for the folder URL");
  // The callback is optional, and calling an empty std::function would throw.
  if (unanswered) {
    unanswered(QStringLiteral("No file manager opened. The export is at %1")
                   .arg(QFileInfo(file).absoluteFilePath()));
  }
}

}  // namespace

void reveal_in_file_manager(const std::string& path, std::function<void(const QString&)> unanswered) {
  const QString file = QString::fromStdString(path);
  const QUrl file_url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file_url.toString()} << QString();
    // Asynchronous: the file manager may take a while to start. Only its
    // answer shows that one is there; an error or no answer at all goes on
    // to the folder's URL handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The callback is moved away only on this branch, which returns, so the call at the end still
    // has it. The path is captured by value because the reply arrives after this function has
    // ended.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, file, unanswered = std::move(unanswered)] {
                       // Deferred deletion, since the watcher is still emitting its own signal
                       // here.
                       watcher->deleteLater();
                       if (!watcher->isError()) return;
                       open_folder_of(file, unanswered);
                     });
    return;
  }
  open_folder_of(file, unanswered);
}

}  // namespace tarvane::shell::export_
