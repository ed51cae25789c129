#pragma once
// Number text for the user interface. QML's own number formatting rounds
// halves differently and reads numbers leniently; every field goes through
// these so that what is typed, shown and committed agrees everywhere.
#include <QObject>
#include <QString>
#include <QVariant>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class UiFormat final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The number a typed text stands for (logic's read_typed_number): a strict
  // decimal literal, one too long for a float read as the largest of its
  // sign; undefined for anything else ("inf", "nan", spaces, commas, units,
  // an empty text).
  Q_INVOKABLE QVariant read_typed_number(const QString& text) const;
  // The note under a field once `text` was typed and `held` taken from it:
  // "Largest is 100 %", "Not a number", or empty (logic's typed_number_note).
  Q_INVOKABLE QString typed_number_note(const QString& text, float held, int decimals,
                                        const QString& unit) const;
  // `value` with `decimals` digits, an exact half rounded away from zero;
  // "-0" keeps its sign.
  Q_INVOKABLE QString format_fixed(double value, int decimals) const;
  // The same with an exact half rounded to the even digit.
  Q_INVOKABLE QString format_fixed_half_even(double value, int decimals) const;
  // The shortest text that reads back as the same single-precision value.
  Q_INVOKABLE QString format_shortest(float value) const;
  // An inspector value's text: rounded to 0, 1 or 2 decimals (any
  // `decimals` other than 0 and 1 means 2), without trailing zeros; a value
  // that rounds to zero reads "0".
  Q_INVOKABLE QString format_rounded(float value, int decimals) const;
  // The alpha byte (0 … 255) of a colour drawn with transparency `alpha`.
  Q_INVOKABLE int alpha_byte(float alpha) const;
  // `counter` + 1, stopping at 2147483647.
  Q_INVOKABLE int bump(int counter) const;
};


}  // namespace tarvane::globals
