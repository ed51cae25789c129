#pragma once
// Which category the media library shows and which source each of its two
// sourced categories remembers. Only the user's choices change it; opening a
// project leaves it alone.
#include <QObject>
#include <QString>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class LibraryNavigation final : public QObject {
  Q_OBJECT
  // "media", "audio", "text", "stickers", "effects", "transitions" or
  // "transcript".
  TV_PROPERTY(QString, category, QStringLiteral("media"))
  // "local" or "stock", each category keeping its own.
  TV_PROPERTY(QString, audio_source, QStringLiteral("local"))
  TV_PROPERTY(QString, media_source, QStringLiteral("local"))

 public:
  using QObject::QObject;
};


}  // namespace tarvane::globals
