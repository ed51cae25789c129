// SpeedChoices for QML: the rates and ramp presets of logic/speed_choices as QML lists.

#include "globals/speed_choices.hpp"

#include <span>
#include <string_view>

#include "logic/speed_choices.hpp"

namespace tarvane::globals {
namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList to_list(std::span<const std::string_view> texts) {
  QStringList list;
  for (const auto text : texts) list.append(to_qstring(text));
  return list;
}

std::optional<shell::SpeedFraction> extra(int num, int den) {
  if (num <= 0 || den <= 0) return std::nullopt;
  return shell::SpeedFraction{num, den};
}

}  // namespace

QStringList SpeedChoices::rate_options() const { return to_list(shell::rate_labels()); }

QStringList SpeedChoices::rate_options_for(int num, int den) const {
  QStringList list;
  for (const std::string& label : shell::rate_labels(extra(num, den))) list.append(QString::fromStdString(label));
  return list;
}

QStringList SpeedChoices::ramp_preset_options() const {
  return to_list(shell::ramp_preset_labels());
}

QString SpeedChoices::rate_label(float speed, int num, int den) const {
  return QString::fromStdString(shell::rate_label(speed, extra(num, den)));
}

int SpeedChoices::rate_numerator(const QString& label, int num, int den) const {
  return shell::rate_fraction(label.toStdString(), extra(num, den)).num;
}

int SpeedChoices::rate_denominator(const QString& label, int num, int den) const {
  return shell::rate_fraction(label.toStdString(), extra(num, den)).den;
}

int SpeedChoices::speed_numerator(float speed, int num, int den) const {
  return shell::speed_fraction(speed, extra(num, den)).num;
}

int SpeedChoices::speed_denominator(float speed, int num, int den) const {
  return shell::speed_fraction(speed, extra(num, den)).den;
}

QString SpeedChoices::ramp_preset_id(const QString& label) const {
  return to_qstring(shell::ramp_preset_id(label.toStdString()));
}

}  // namespace tarvane::globals
