#pragma once
// The speed controls' fixed choices for QML: the Rate drop-down's rates and
// the speed-ramp presets. A stateless singleton the engine creates itself.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace tarvane::globals {

class SpeedChoices final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList rate_options READ rate_options CONSTANT)
  Q_PROPERTY(QStringList ramp_preset_options READ ramp_preset_options CONSTANT)

 public:
  using QObject::QObject;

  [[nodiscard]] QStringList rate_options() const;
  [[nodiscard]] QStringList ramp_preset_options() const;

  // The rates offered for a clip whose footage shows every picture once at
  // num/den (its every_picture_num and _den; 0/0 for none), in order of speed.
  Q_INVOKABLE QStringList rate_options_for(int num, int den) const;
  // The rate label of a speed, or "" (shown as "Custom"); num/den as above.
  Q_INVOKABLE QString rate_label(float speed, int num = 0, int den = 0) const;
  // The fraction of a chosen rate label (1/1 for any other text).
  Q_INVOKABLE int rate_numerator(const QString& label, int num = 0, int den = 0) const;
  Q_INVOKABLE int rate_denominator(const QString& label, int num = 0, int den = 0) const;
  // A speed as the fraction that sends it again unchanged.
  Q_INVOKABLE int speed_numerator(float speed, int num = 0, int den = 0) const;
  Q_INVOKABLE int speed_denominator(float speed, int num = 0, int den = 0) const;
  // The preset id of a chosen preset label ("" removes the ramp).
  Q_INVOKABLE QString ramp_preset_id(const QString& label) const;
};

}  // namespace tarvane::globals
