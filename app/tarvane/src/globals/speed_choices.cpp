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

}  // namespace

QStringList SpeedChoices::rate_options() const { return to_list(shell::rate_labels()); }

QStringList SpeedChoices::ramp_preset_options() const {
  return to_list(shell::ramp_preset_labels());
}

QString SpeedChoices::rate_label(float speed) const { return to_qstring(shell::rate_label(speed)); }

int SpeedChoices::rate_numerator(const QString& label) const {
  return shell::rate_fraction(label.toStdString()).num;
}

int SpeedChoices::rate_denominator(const QString& label) const {
  return shell::rate_fraction(label.toStdString()).den;
}

int SpeedChoices::speed_numerator(float speed) const { return shell::speed_fraction(speed).num; }

int SpeedChoices::speed_denominator(float speed) const { return shell::speed_fraction(speed).den; }

QString SpeedChoices::ramp_preset_id(const QString& label) const {
  return to_qstring(shell::ramp_preset_id(label.toStdString()));
}

}  // namespace tarvane::globals
