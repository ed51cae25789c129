// The export's default destination and revealing a finished export in the file manager.

#include "shell/export_destination.hpp"

#include <cstdlib>
#include <filesystem>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "shell/path_text.hpp"
#include "tarvane/support/utf8.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell::export_ {

std::string default_path() {
  const char* base = std::getenv("HOME");
  if (base == nullptr) base = std::getenv("USERPROFILE");
  if (base == nullptr) return support::path_text(std::filesystem::path(".") / "untitled.mp4");
  std::filesystem::path folder(base);
  std::error_code error;
  if (std::filesystem::is_directory(folder / "Movies", error)) folder /= "Movies";
  return support::path_text(folder / "untitled.mp4");
}

void reveal_in_file_manager(const std::string& path) {
  const QString file = QString::fromStdString(path);
  const QUrl file_url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file_url.toString()} << QString();
    // Asynchronous: the file manager may take a while to start.
    if (bus.send(call)) return;
  }
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
  if (!QDesktopServices::openUrl(folder)) {
    tarvane::support::logger("tarvane_ui")
        ->error("failed to reveal export in file browser: {}",
                "no file manager answered on the session bus or for the folder URL");
  }
}

}  // namespace tarvane::shell::export_
