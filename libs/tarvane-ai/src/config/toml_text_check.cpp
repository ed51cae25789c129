#include "config/toml_text_check.hpp"

namespace tarvane::ai::config {
namespace {

bool is_ascii(unsigned char byte) { return byte < 0x80; }

bool is_blank_or_line_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decodes the UTF-8 sequence that starts at `text[at]` (already known valid).
char32_t code_point_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t value = lead & (0x7F >> length);
  for (int k = 1; k < length && at + k < text.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  return value;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  std::optional<StrayCharacter> run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      switch (state_) {
        case State::Outside:
          if (!is_ascii(static_cast<unsigned char>(c))) return stray();
          if (c == '#') {
            state_ = State::Comment;
          } else if (c == '"' || c == '\'') {
            if (next(1) == c && next(2) == c) {
              state_ = c == '"' ? State::MultiBasic : State::MultiLiteral;
              step(3);
              continue;
            }
            state_ = c == '"' ? State::Basic : State::Literal;
          }
          step(1);
          break;
        case State::Comment:
          if (c == '\n') state_ = State::Outside;
          step(1);
          break;
        case State::Basic:
          if (c == '\\') {
            // The escaped character never ends the string.
            step(1);
            if (at_ < text_.size() && is_ascii(static_cast<unsigned char>(text_[at_]))) step(1);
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
            step(1);
            if (at_ < text_.size() && is_blank_or_line_break(text_[at_])) {
              // A line-ending backslash: the parser looks at every character up
              // to the next one that is not blank.
              while (at_ < text_.size() && is_blank_or_line_break(text_[at_])) step(1);
              if (at_ < text_.size() && !is_ascii(static_cast<unsigned char>(text_[at_])))
                return stray();
            } else if (at_ < text_.size()) {
              if (!is_ascii(static_cast<unsigned char>(text_[at_]))) return stray();
              step(1);
            }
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
    return std::nullopt;
  }

 private:
  enum class State { Outside, Comment, Basic, Literal, MultiBasic, MultiLiteral };

  char next(std::size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  // Moves past `count` bytes, keeping the line and the column (which counts
  // characters: continuation bytes do not move it).
  void step(std::size_t count) {
    for (; count > 0 && at_ < text_.size(); --count, ++at_) {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte == '\n') {
        ++line_;
        column_ = 1;
      } else if ((byte & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }

  // Up to two quotes before the closing three belong to the string, as the
  // parser reads them; any further ones stand outside.
  void close_multi_line(char quote) {
    std::size_t run = 0;
    while (next(run) == quote && run < 5) ++run;
    step(run);
    state_ = State::Outside;
  }

  StrayCharacter stray() const { return {line_, column_, code_point_at(text_, at_)}; }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 1;
  State state_ = State::Outside;
};

}  // namespace

std::optional<StrayCharacter> find_stray_character(std::string_view text) {
  return Scanner(text).run();
}

}  // namespace tarvane::ai::config
