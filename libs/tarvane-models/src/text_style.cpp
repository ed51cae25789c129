/*
 * Checks the numbers of styles and generators for NaN and infinity, and puts text into a chosen
 * letter case. A text generator's check is passed on to its style, a shape's size is tested
 * directly, and other generators count as finite. The case change runs on ICU strings, because it
 * can alter a text's length, and the result goes back to UTF-8.
 */
#include "tarvane/models/text_style.hpp"

#include <cmath>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "tarvane/models/generator.hpp"

namespace tarvane::models {

// A stroke, background or shadow that is not set passes.
bool TextStyle::is_finite() const {
  auto f = [](float v) { return std::isfinite(v); };
  return f(size) && f(letter_spacing) && f(line_spacing) && (!stroke || f(stroke->width)) &&
         (!background || f(background->radius)) && (!shadow || (f(shadow->blur) && f(shadow->distance)));
}

bool Generator::is_finite() const {
  if (const auto* t = get_if<Text>()) return t->style.is_finite();
  if (const auto* s = get_if<Shape>()) return std::isfinite(s->width) && std::isfinite(s->height);
  return true;
}

std::string apply_text_case(TextCase text_case, std::string_view text) {
  if (text_case == TextCase::Normal) return std::string(text);
  const icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString out;
  // The root locale gives the same result on every machine; under a Turkish one "i" would become a
  // dotted capital.
  const icu::Locale& root = icu::Locale::getRoot();
  if (text_case == TextCase::Upper) {
    out = in;
    out.toUpper(root);
  } else if (text_case == TextCase::Lower) {
    out = in;
    out.toLower(root);
  } else {
    // Only white space starts a new word, so "well-known FACT" becomes "Well-known Fact".
    bool word_start = true;
    for (int32_t i = 0; i < in.length();) {
      const UChar32 c = in.char32At(i);
      // Steps over a whole code point, so that a surrogate pair is not torn apart.
      const int32_t next = in.moveIndex32(i, 1);
      icu::UnicodeString one(in, i, next - i);
      if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
        out += one;
        word_start = true;
      } else {
        if (word_start) {
          one.toUpper(root);
        } else {
          one.toLower(root);
        }
        out += one;
        word_start = false;
      }
      i = next;
    }
  }
  std::string result;
  out.toUTF8String(result);
  return result;
}

}  // namespace tarvane::models
