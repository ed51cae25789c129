#pragma once
// Turns a key press that reached the main window's key scope into the action
// the window-wide shortcuts ask for, from the window's modal state at that
// moment. Letters are read from the key, their case from Shift alone: with
// Ctrl held the event's text is a control character.

#include <QObject>
#include <QQuickItem>
#include <QString>

#include <QtQml/qqml.h>

#include "globals/records/record_gadget.hpp"
#include "records/key_records.hpp"

namespace tarvane::globals {

namespace records {

struct KeyCommand : ui::KeyCommand {
  Q_GADGET
  QML_VALUE_TYPE(keyCommand)
  TV_RECORD_GADGET(KeyCommand)
};

}  // namespace records

// Reads the window's state from the installed globals at each key press.
class KeyRouter final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // `key` and `modifiers` as Qt reports them (Qt::Key, Qt::KeyboardModifiers).
  Q_INVOKABLE records::KeyCommand route(int key, const QString& text, int modifiers) const;

  // Gives the keys to the innermost thing open in `dialog`: a list that one
  // of its controls has open over it (a drop-down's options), which Escape
  // then closes first. False when none is open.
  Q_INVOKABLE bool give_keys_to_open_list(QQuickItem* dialog) const;
};

// The code point the shortcuts compare for a Qt key (0 when there is none).
char32_t shortcut_code(int key, const QString& text, bool shift);

}  // namespace tarvane::globals
