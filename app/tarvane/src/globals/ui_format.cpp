// UiFormat: number text for the fields, by logic/number_format.

#include "globals/ui_format.hpp"

#include "logic/number_format.hpp"

namespace tarvane::globals {

QVariant UiFormat::read_typed_number(const QString& text) const {
  const auto value = shell::read_typed_number(text.toStdString());
  // The test is whether a number was read, not its value, so a typed 0 still comes back as 0. The
  // empty QVariant reaches QML as undefined.
  return value ? QVariant(*value) : QVariant();
}

QString UiFormat::typed_number_note(const QString& text, float held, int decimals,
                                    const QString& unit) const {
  // Both conversions use UTF-8, so a unit outside ASCII comes through unchanged.
  return QString::fromStdString(
      shell::typed_number_note(text.toStdString(), held, decimals, unit.toStdString()));
}

QString UiFormat::format_fixed(double value, int decimals) const {
  return QString::fromStdString(shell::format_fixed(value, decimals));
}

QString UiFormat::format_fixed_half_even(double value, int decimals) const {
  // Differs from format_fixed only on exact halves: 0.125 at 2 decimals gives "0.12" here and
  // "0.13" there.
  return QString::fromStdString(shell::format_fixed_half_even(value, decimals));
}

QString UiFormat::format_shortest(float value) const {
  // QML numbers are doubles; the float parameter narrows them first, so 0.1 is judged at single
  // precision.
  return QString::fromStdString(shell::format_shortest(value));
}

QString UiFormat::format_rounded(float value, int decimals) const {
  return QString::fromStdString(shell::format_rounded(value, decimals));
}

// UiColor::with_alpha calls the same function, so both give the same byte for one alpha.
int UiFormat::alpha_byte(float alpha) const { return shell::alpha_byte(alpha); }

int UiFormat::bump(int counter) const { return shell::bump(counter); }

}  // namespace tarvane::globals
