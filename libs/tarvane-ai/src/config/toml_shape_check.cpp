#include "config/toml_shape_check.hpp"

#include <fmt/format.h>

#include <vector>

namespace tarvane::ai::config {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<ShapeExcess> run() {
    while (at_ < text_.size() && !excess_) {
      const char c = text_[at_];
      switch (state_) {
        case State::Outside:
          outside(c);
          break;
        case State::Comment:
          if (c == '\n') state_ = State::Outside;
          step(1);
          break;
        case State::Basic:
          if (c == '\\') {
            step(2);  // the escaped character never ends the string
            break;
          }
          if (c == '"' || c == '\n') state_ = State::Outside;
          step(1);
          break;
        case State::Literal:
          if (c == '\'' || c == '\n') state_ = State::Outside;
          step(1);
          break;
        case State::MultiBasic:
          if (c == '\\') {
            step(2);
            break;
          }
          if (c == '"' && next(1) == '"' && next(2) == '"') {
            close_multi_line('"');
            break;
          }
          step(1);
          break;
        case State::MultiLiteral:
          if (c == '\'' && next(1) == '\'' && next(2) == '\'') {
            close_multi_line('\'');
            break;
          }
          step(1);
          break;
      }
    }
    return excess_;
  }

 private:
  enum class State { Outside, Comment, Basic, Literal, MultiBasic, MultiLiteral };

  void outside(char c) {
    switch (c) {
      case '#':
        state_ = State::Comment;
        break;
      case '"':
      case '\'':
        if (next(1) == c && next(2) == c) {
          state_ = c == '"' ? State::MultiBasic : State::MultiLiteral;
          step(3);
          return;
        }
        state_ = c == '"' ? State::Basic : State::Literal;
        break;
      case '.':
        // A part of a dotted key; a float's one point is counted too.
        ++key_parts_;
        if (level() > kMaxTomlNesting) return too_deep();
        break;
      case '=':
        // The value sits as deep as its key's last part.
        carried_ += key_parts_;
        key_parts_ = 0;
        if (!count_item()) return;
        break;
      case '[':
      case '{':
        open_.push_back(level() + 1);
        carried_ = 0;
        key_parts_ = 0;
        if (open_.back() > kMaxTomlNesting) return too_deep();
        if (!count_item()) return;
        break;
      case ']':
      case '}':
        if (!open_.empty()) open_.pop_back();
        carried_ = 0;
        key_parts_ = 0;
        break;
      case ',':
        carried_ = 0;
        key_parts_ = 0;
        if (!count_item()) return;
        break;
      case '\n':
        carried_ = 0;
        key_parts_ = 0;
        break;
      default:
        break;
    }
    step(1);
  }

  void too_deep() { refuse(column_, fmt::format("nested deeper than {} levels", kMaxTomlNesting)); }

  // One more key, value or table; false (and refused) past the limit.
  bool count_item() {
    if (++items_ <= kMaxTomlItems) return true;
    refuse(column_, fmt::format("more than {} keys, values and tables", kMaxTomlItems));
    return false;
  }

  void refuse(std::size_t column, std::string what) {
    if (!excess_) excess_ = ShapeExcess{line_, column, std::move(what)};
  }

  std::size_t level() const { return (open_.empty() ? 0 : open_.back()) + carried_ + key_parts_; }

  char next(std::size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  // Moves past `count` bytes, keeping the line and the column (which counts
  // characters: continuation bytes do not move it) and measuring the line.
  void step(std::size_t count) {
    for (; count > 0 && at_ < text_.size(); --count, ++at_) {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte == '\n') {
        ++line_;
        column_ = 1;
        line_bytes_ = 0;
        continue;
      }
      const bool continuation = (byte & 0xC0) == 0x80;
      if (++line_bytes_ > kMaxTomlLineBytes) {
        refuse(continuation ? column_ - 1 : column_,
               fmt::format("line longer than {} bytes", kMaxTomlLineBytes));
      }
      if (!continuation) ++column_;
    }
  }

  // Up to two quotes before the closing three belong to the string; any
  // further ones stand outside.
  void close_multi_line(char quote) {
    std::size_t run = 0;
    while (next(run) == quote && run < 5) ++run;
    step(run);
    state_ = State::Outside;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 1;
  State state_ = State::Outside;
  std::vector<std::size_t> open_;  // the level of each open array or inline table
  std::size_t carried_ = 0;        // the parts of the key whose value is being read
  std::size_t key_parts_ = 0;      // the dots of the key being read
  std::size_t items_ = 0;          // keys, values and tables so far
  std::size_t line_bytes_ = 0;     // bytes of the current line so far
  std::optional<ShapeExcess> excess_;
};

}  // namespace

std::optional<ShapeExcess> find_excess_shape(std::string_view text) { return Scanner(text).run(); }

}  // namespace tarvane::ai::config
