#pragma once
// How a display record is declared. Each record is written once, as a list
// of fields; from that list come both the plain struct of this folder (which
// the workers and the pure helpers build and read, without Qt) and the QML
// value type of globals/records, which derives from the plain struct and
// only adds the property accessors (see globals/records/record_gadget.hpp).
//
// A record `Name` is declared by a macro TV_RECORD_Name(F, A) that lists its
// fields in order:
//   F(kind, name)             a field
//   F(kind, name, init...)    a field with a default (braced initialiser)
//   A(kind, member, qml_name) a field whose QML name is no C++ name ("case")
// and then `struct Name { TV_PLAIN_RECORD(Name) };`.
//
// Kinds and their plain types:
//   Text std::string (UTF-8), Int std::int32_t, Float float, Real double,
//   Bool bool,
//   Color models::Rgba (8-bit channels, alpha last), Ints, Floats and Texts
//   (vectors), Quad (four floats), Record(T) (a nested record),
//   List(T) (a short list of records, a plain list in QML) and
//   Model(T) (a long list, a list model in QML; see ModelRows).
// Without a default a field is zero, false, empty or a transparent colour:
// an empty record is the user interface's "nothing".

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "records/boxed_rows.hpp"
#include "tarvane/models/text_style.hpp"

namespace tarvane::ui {

// The rows of a list that QML shows as a list model, each held on its own
// (a long list's rows are put in and taken out in the middle). `view` is that
// model, opaque to plain code: while it is set the rows live in the model, and
// this list may be empty (globals::records::expand fills it back in).
template <typename T>
struct ModelRows : BoxedRows<T> {
  ModelRows() = default;
  ModelRows(BoxedRows<T> rows) : BoxedRows<T>(std::move(rows)) {}
  ModelRows(std::vector<T> rows) : BoxedRows<T>(std::move(rows)) {}
  ModelRows(std::initializer_list<T> rows) : BoxedRows<T>(rows) {}

  void* view = nullptr;
  friend bool operator==(const ModelRows&, const ModelRows&) = default;
};

}  // namespace tarvane::ui

#define TV_PLAIN_Text std::string
#define TV_PLAIN_Int std::int32_t
#define TV_PLAIN_Float float
#define TV_PLAIN_Real double
#define TV_PLAIN_Bool bool
#define TV_PLAIN_Color ::tarvane::models::Rgba
#define TV_PLAIN_Ints std::vector<std::int32_t>
#define TV_PLAIN_Floats std::vector<float>
#define TV_PLAIN_Texts std::vector<std::string>
#define TV_PLAIN_Quad std::array<float, 4>
#define TV_PLAIN_Record(T) ::tarvane::ui::T
#define TV_PLAIN_List(T) std::vector<::tarvane::ui::T>
#define TV_PLAIN_Model(T) ::tarvane::ui::ModelRows<::tarvane::ui::T>

#define TV_PLAIN_FIELD(kind, name, ...) TV_PLAIN_##kind name{__VA_ARGS__};
#define TV_PLAIN_ALIAS(kind, name, qml_name, ...) TV_PLAIN_##kind name{__VA_ARGS__};

// The members of the plain record `Name`, and field-by-field equality.
#define TV_PLAIN_RECORD(Name)                       \
  TV_RECORD_##Name(TV_PLAIN_FIELD, TV_PLAIN_ALIAS) \
  friend bool operator==(const Name&, const Name&) = default;
