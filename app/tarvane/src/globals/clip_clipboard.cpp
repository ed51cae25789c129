// Copied clips on the system clipboard.

#include "globals/clip_clipboard.hpp"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace tarvane::globals {

// Carries a serialized document through the system clipboard as raw bytes under one private type,
// which writer and reader must share. Without a clipboard, writing does nothing and reading gives
// no value.
void put_copied_clips(const std::string& document) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kClipsMimeType), QByteArray::fromStdString(document));
  // The clipboard takes ownership of the data, so it must not be deleted here.
  clipboard->setMimeData(data);
}

std::optional<std::string> copied_clips() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  const QString type = QString::fromLatin1(kClipsMimeType);
  if (data == nullptr || !data->hasFormat(type)) return std::nullopt;
  return data->data(type).toStdString();
}

}  // namespace tarvane::globals
