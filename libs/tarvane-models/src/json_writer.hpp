#pragma once
// The project file's pretty printer: two-space indent, ": " after keys,
// "{}" and "[]" for empty containers, only '"', '\\' and control characters
// escaped, floats in their shortest round-trip form.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::models::detail {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // Starts a member; the next value call writes its value.
  void key(std::string_view name);

  void null();
  void boolean(bool v);
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  // A non-finite value is written as null and marks the writer as failed:
  // such a document could not be read again.
  void number(float v);
  void string(std::string_view s);

  [[nodiscard]] bool has_non_finite() const { return non_finite_; }

 private:
  void item();
  void open(char c);
  void close(char c);
  void newline_indent(std::size_t depth);
  void write_string(std::string_view s);

  std::string& out_;
  std::vector<bool> empty_;  // one per open container: nothing written yet
  bool after_key_ = false;
  bool non_finite_ = false;
};

}  // namespace tarvane::models::detail
