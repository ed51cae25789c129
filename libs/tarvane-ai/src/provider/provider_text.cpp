/*
 * Turns what a service answers into short text fit for an error message, and keeps secrets out of
 * text that is shown. error_answer_words drives the first part: it tries the JSON error fields,
 * then a page's title, then its first heading, then all of the page's text, and takes the first
 * that yields words. The HTML helpers scan for tags in a lower-cased copy and cut the text out of
 * the original by the same offsets. Those words come back neither redacted nor capped;
 * Redactor::shown does both, in a fixed order. The URL helpers split credentials off an address
 * and decode escapes.
 */
#include "provider/provider_text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::providers {

// The mark's three bytes come on top of the limit, so a cut result can be up to max_bytes + 3
// long. With a limit of 2, "aéb" (bytes 61 C3 A9 62) would be cut at A9, a continuation byte, so
// the cut moves back to 1 and the result is "a…". Reading text[cut] stays in range because the
// text is longer than max_bytes here.
std::string cap_text(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t cut = max_bytes;
  // Back to the lead byte of a character that straddles the cut.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out(text.substr(0, cut));
  out += "\xE2\x80\xA6";  // …
  return out;
}

namespace {

// `text` with its entities decoded (the named ones error pages use, and
// numeric ones); one it does not know stays as written.
std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto amp = text.find('&', at);
    const auto semi = amp == std::string_view::npos ? amp : text.find(';', amp);
    if (semi == std::string_view::npos || semi - amp > 10) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, amp - at));
    const std::string_view name = text.substr(amp + 1, semi - amp - 1);
    std::optional<std::string> decoded;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      char* end = nullptr;
      // "&#x41;" gives the digits "41" in base 16, and "&#65;" gives "65" in base 10; both are
      // "A". A number too large for strtoul comes back as its maximum and fails the range check
      // below, which also turns away zero and the surrogates D800 to DFFF, as these have no UTF-8
      // form.
      const unsigned long code =
          digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (!digits.empty() && end != nullptr && *end == '\0' && code > 0 && code <= 0x10FFFF &&
          (code < 0xD800 || code > 0xDFFF)) {
        decoded.emplace();
        support::append_utf8(*decoded, static_cast<char32_t>(code));
      }
    } else {
      for (const auto& [entity, value] : kNamed) {
        if (name == entity) decoded = std::string(value);
      }
    }
    out.append(decoded ? *decoded : std::string(text.substr(amp, semi - amp + 1)));
    // Continuing after the semicolon decodes each entity once: "&amp;lt;" becomes the text "&lt;",
    // not "<".
    at = semi + 1;
  }
  return out;
}

// `text`'s words separated by one space each.
std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      // Leading white space is dropped because nothing has been written yet; a trailing run leaves
      // one space, removed after the loop.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string html_page_text(std::string_view html) {
  std::vector<std::string> pieces;
  const auto add = [&pieces](std::string_view raw) {
    // Entities are decoded first, so that white space written as one, such as "&#10;", is folded
    // too. Pieces left empty are skipped before the comparison, so line breaks between a title and
    // an equal heading do not hide the repetition.
    std::string piece = one_line(decode_entities(raw));
    if (!piece.empty() && (pieces.empty() || pieces.back() != piece))
      pieces.push_back(std::move(piece));
  };
  // Tag names are found without case in one lower-cased copy.
  const std::string lowered = to_lower(std::string(html));
  std::size_t at = 0;
  while (at < html.size()) {
    const auto open = html.find('<', at);
    add(html.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
    if (open == std::string_view::npos) break;
    if (html.substr(open).starts_with("<!--")) {
      const auto end = html.find("-->", open + 4);
      // A comment that is never closed hides the rest of the page.
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const auto close = html.find('>', open);
    if (close == std::string_view::npos) break;
    at = close + 1;
    // What a script or a style sheet holds is not text of the page.
    const std::string_view tag = std::string_view(lowered).substr(open + 1);
    for (const std::string_view hidden : {std::string_view("script"), std::string_view("style")}) {
      if (tag.starts_with(hidden)) {
        // Jumping straight to the closing tag keeps a "<" inside the script or style sheet from
        // being read as markup. Without a closing tag the rest of the page is skipped.
        const auto end = lowered.find("</" + std::string(hidden), at);
        const auto end_close = end == std::string::npos ? end : html.find('>', end);
        at = end_close == std::string_view::npos ? html.size() : end_close + 1;
      }
    }
  }
  std::string out;
  for (const std::string& piece : pieces) {
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

bool is_html_page(std::string_view content_type, std::string_view body) {
  if (to_lower(std::string(trim_ascii(content_type))).starts_with("text/html")) return true;
  // The longer of the two openings has 14 bytes, so this short prefix is enough and the whole body
  // need not be lower-cased.
  const std::string start = to_lower(std::string(trim_ascii(body).substr(0, 15)));
  return start.starts_with("<!doctype html") || start.starts_with("<html");
}

// An `error` that is neither text nor an object with a text `message` falls through to `detail`. A
// value discarded by a failed parse is not an object and gives empty words.
std::string reported_error_words(const nlohmann::json& answer) {
  if (!answer.is_object()) return {};
  if (const auto error = answer.find("error"); error != answer.end()) {
    if (error->is_string()) return error->get<std::string>();
    if (error->is_object()) {
      const auto message = error->find("message");
      if (message != error->end() && message->is_string()) return message->get<std::string>();
    }
  }
  const auto detail = answer.find("detail");
  return detail != answer.end() && detail->is_string() ? detail->get<std::string>() : std::string();
}

namespace {

// Where an element `tag` (lower case) first opens in the lower-cased page:
// "<h1>" or "<h1 class=…>", not "<header>"; npos when it does not.
std::size_t element_opening(std::string_view lowered, std::string_view tag) {
  const std::string opening = "<" + std::string(tag);
  for (std::size_t at = lowered.find(opening); at != std::string_view::npos;
       at = lowered.find(opening, at + 1)) {
    const std::size_t after = at + opening.size();
    if (after < lowered.size() &&
        (lowered[after] == '>' || std::isspace(static_cast<unsigned char>(lowered[after])) != 0))
      return at;
  }
  return std::string_view::npos;
}

// The text of the first of the elements `tags` the page holds, on one line;
// empty when it holds none of them.
std::string element_text(std::string_view html, std::string_view lowered,
                         std::initializer_list<std::string_view> tags) {
  std::size_t open = std::string_view::npos;
  std::string_view tag;
  for (const std::string_view candidate : tags) {
    // npos is the largest value, so a missing element never wins. The earliest position on the
    // page decides, not the order of `tags`: an h2 ahead of the h1 is taken.
    if (const std::size_t at = element_opening(lowered, candidate); at < open) {
      open = at;
      tag = candidate;
    }
  }
  const std::size_t start = open == std::string_view::npos ? open : lowered.find('>', open);
  if (start == std::string_view::npos) return {};
  const std::size_t end = lowered.find("</" + std::string(tag), start);
  // In "<h1>Hi</h1>" start is 3 and end is 6, so two bytes from offset 4 are taken. Going through
  // html_page_text removes tags nested in the element; an unclosed element runs to the end of the
  // page.
  return html_page_text(
      html.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
}

// `name` without a leading `status` and what separates it from the rest.
std::string without_status(std::string name, unsigned status) {
  const std::string number = std::to_string(status);
  // The number must stand alone: for 502, "502 Bad Gateway" becomes "Bad Gateway", while "5020
  // items" stays whole. A bare "502" becomes empty, which sends error_answer_words on to its next
  // source.
  if (!name.starts_with(number) || (name.size() > number.size() &&
                                    std::isalnum(static_cast<unsigned char>(name[number.size()]))))
    return name;
  const std::size_t rest = name.find_first_not_of(" -:", number.size());
  return rest == std::string::npos ? std::string() : name.substr(rest);
}

}  // namespace

std::string error_answer_words(std::string_view body, bool html, unsigned status) {
  // Parsing without exceptions lets any body be tried as JSON, whatever `html` says.
  if (std::string words = reported_error_words(nlohmann::json::parse(body, nullptr, false));
      !words.empty())
    return words;
  if (!html) return {};
  const std::string lowered = to_lower(std::string(body));
  std::string name = without_status(element_text(body, lowered, {"title"}), status);
  if (name.empty())
    name =
        without_status(element_text(body, lowered, {"h1", "h2", "h3", "h4", "h5", "h6"}), status);
  return name.empty() ? html_page_text(body) : name;
}

// The result is a view into `text` and is valid only as long as the bytes behind it.
std::string_view trim_ascii(std::string_view text) noexcept {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

std::string to_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void Redactor::add_secret(std::string secret) {
  // An empty secret would match at every position, so the replacing loop in apply would never end,
  // and size() - 1 there would wrap around.
  if (secret.empty()) return;
  if (std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end()) return;
  secrets_.push_back(std::move(secret));
  // Longest first, so that a secret containing another is replaced whole.
  std::sort(secrets_.begin(), secrets_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string Redactor::apply(std::string_view text, bool truncated) const {
  std::string out(text);
  for (const auto& secret : secrets_) {
    std::size_t pos = 0;
    while ((pos = out.find(secret, pos)) != std::string::npos) {
      out.replace(pos, secret.size(), kMark);
      // Searching on after the mark keeps a secret that occurs within the mark's own text from
      // being replaced again without end.
      pos += kMark.size();
    }
  }
  if (truncated) {
    for (const auto& secret : secrets_) {
      // Tries the longest proper beginning first: with the secret "abcd", a text ending in "ab"
      // fails at k = 3, matches at k = 2 and loses those two bytes. Whole secrets have been
      // replaced above.
      for (std::size_t k = std::min(secret.size() - 1, out.size()); k > 0; --k) {
        if (std::string_view(out).ends_with(std::string_view(secret).substr(0, k))) {
          out.resize(out.size() - k);
          break;
        }
      }
    }
  }
  return out;
}

std::string Redactor::shown(std::string_view text, bool truncated) const {
  // Redaction must come before the cap, since a secret cut in half would no longer be found; the
  // UTF-8 repair must too, since cap_text expects valid text.
  return cap_text(support::to_valid_utf8(apply(text, truncated)), kShownTextBytes);
}

UrlParts split_userinfo(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {std::string(url), {}};
  const std::size_t authority_start = scheme_end + 3;
  // Ending the authority at the first "/", "?" or "#" keeps an "@" in the path or query from
  // counting.
  const auto authority_end = url.find_first_of("/?#", authority_start);
  const std::string_view authority = url.substr(
      authority_start, authority_end == std::string_view::npos ? std::string_view::npos
                                                               : authority_end - authority_start);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return {std::string(url), {}};
  std::string display(url.substr(0, authority_start));
  display.append(url.substr(authority_start + at + 1));
  return {std::move(display), std::string(authority.substr(0, at))};
}

std::string percent_decode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An incomplete or malformed escape, such as "%4" at the end or "%4G", is kept as written.
    // Output is not read again, so "%2541" becomes "%41".
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tarvane::ai::providers
