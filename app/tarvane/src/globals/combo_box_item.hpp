#pragma once
// The root item of a drop-down field as assistive technology meets it: a combo
// box named for what it chooses, whose value (and read-only text) is the
// chosen option, which can be expanded and says whether its list is open, and
// whose press action opens the list. The toolkit's accessibility attachments
// give a combo box neither a value nor an expandable state, so this item
// answers through an interface of its own.

#include <QtQml/qqml.h>

#include <QQuickItem>
#include <QString>

namespace tarvane::globals {

class ComboBoxItem : public QQuickItem {
  Q_OBJECT
  // What the field chooses ("Resolution"): the accessible name.
  Q_PROPERTY(QString accessible_name READ accessible_name WRITE set_accessible_name NOTIFY accessible_nameChanged)
  // The chosen option's text: the accessible value.
  Q_PROPERTY(QString accessible_value READ accessible_value WRITE set_accessible_value NOTIFY accessible_valueChanged)
  // Whether the option list is open: the accessible expanded state.
  Q_PROPERTY(bool expanded READ expanded WRITE set_expanded NOTIFY expandedChanged)

 public:
  explicit ComboBoxItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QString accessible_name() const { return accessible_name_; }
  void set_accessible_name(const QString& name);
  [[nodiscard]] QString accessible_value() const { return accessible_value_; }
  void set_accessible_value(const QString& value);
  [[nodiscard]] bool expanded() const { return expanded_; }
  void set_expanded(bool expanded);

 signals:
  void accessible_nameChanged();
  void accessible_valueChanged();
  void expandedChanged();
  // Assistive technology asked to press the field (open its list).
  void press_requested();

 private:
  QString accessible_name_;
  QString accessible_value_;
  bool expanded_ = false;
};

}  // namespace tarvane::globals
