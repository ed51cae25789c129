#pragma once
// Content made by the program.

#include <cstdint>
#include <string>
#include <variant>

#include "tarvane/models/text_style.hpp"

namespace tarvane::models {

enum class Shape : std::uint8_t { Rectangle, Ellipse };

struct Generator {
  struct Text {
    std::string content;
    TextStyle style;
    friend bool operator==(const Text&, const Text&) = default;
  };
  // A solid fill covering the canvas.
  struct SolidColor {
    Rgba rgba{255, 255, 255, 255};
    friend bool operator==(const SolidColor&, const SolidColor&) = default;
  };
  // A filled shape centred on the canvas; width and height in reference
  // pixels of a canvas 1080 pixels tall.
  struct Shape {
    models::Shape shape = models::Shape::Rectangle;
    Rgba rgba{255, 255, 255, 255};
    float width = 960.0f;
    float height = 540.0f;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  // Placeholders without a picture.
  struct Sticker { friend bool operator==(const Sticker&, const Sticker&) = default; };
  struct Effect { friend bool operator==(const Effect&, const Effect&) = default; };
  struct Filter { friend bool operator==(const Filter&, const Filter&) = default; };
  struct Adjustment { friend bool operator==(const Adjustment&, const Adjustment&) = default; };

  using Variant = std::variant<Text, SolidColor, Shape, Sticker, Effect, Filter, Adjustment>;
  Variant value{Sticker{}};

  Generator() = default;
  template <class T>
    requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Generator>)
  Generator(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit on purpose

  template <class T>
  [[nodiscard]] const T* get_if() const { return std::get_if<T>(&value); }
  template <class T>
  [[nodiscard]] T* get_if() { return std::get_if<T>(&value); }

  // True when every float it carries (text style, shape size) is finite.
  [[nodiscard]] bool is_finite() const;

  friend bool operator==(const Generator&, const Generator&) = default;
};

}  // namespace tarvane::models
