#include "json_pieces.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "json_document_builder.hpp"
#include "json_events.hpp"
#include "read_threads.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::models::detail {

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The first place in [at, until) that looks like an array's item that is a
// list starting with a number, after a comma ("…, [12, {…"): where its "["
// is; nullptr when there is none.
const char* item_start(const char* at, const char* until, const char* end) {
  while (at < until) {
    at = static_cast<const char*>(std::memchr(at, ',', static_cast<std::size_t>(until - at)));
    if (at == nullptr) return nullptr;
    const char* p = at + 1;
    while (p < end && blank(*p)) ++p;
    if (p < until && *p == '[') {
      const char* open = p++;
      while (p < end && blank(*p)) ++p;
      if (p < end && digit(*p)) return open;
    }
    ++at;
  }
  return nullptr;
}

}  // namespace

std::vector<std::size_t> ItemPieces::starts_for(std::string_view text) {
  const std::size_t count = read_threads(text.size(), kPieceBytes);
  std::vector<std::size_t> starts;
  for (std::size_t k = 1; k < count; ++k) starts.push_back(text.size() / count * k);
  return starts;
}

ItemPieces::ItemPieces(std::string_view text, std::span<const std::size_t> starts, Wait started)
    : text_(text), own_end_(text.data() + text.size()), next_(own_end_) {
  const char* const end = text.data() + text.size();
  std::vector<const char*> froms;
  for (const std::size_t start : starts) {
    // A piece starts on a character's first byte.
    std::size_t at = start;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    if (at == 0 || at >= text.size() || (!froms.empty() && text.data() + at <= froms.back()))
      continue;
    froms.push_back(text.data() + at);
  }
  if (froms.empty()) return;
  own_end_ = froms.front();
  for (std::size_t i = 0; i < froms.size(); ++i) {
    auto piece = std::make_shared<Piece>();
    piece->from = froms[i];
    piece->until = i + 1 < froms.size() ? froms[i + 1] : end;
    pieces_.push_back(std::move(piece));
  }
  for (const auto& piece : pieces_) {
    try {
      std::thread([piece, text] {
        State waiting = State::Waiting;
        if (!piece->state.compare_exchange_strong(waiting, State::Reading)) return;
        read(*piece, text);
        piece->state = State::Read;
        piece->state.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // Read in order with the rest.
      piece->state = State::Taken;
    }
  }
  if (started == Wait::ForThreads) {
    for (const auto& piece : pieces_) piece->state.wait(State::Waiting);
  }
  move_on();
}

ItemPieces::~ItemPieces() { finish_all(); }

bool ItemPieces::part_utf8(const Piece& piece) {
  return support::is_valid_utf8(
      std::string_view(piece.from, static_cast<std::size_t>(piece.until - piece.from)));
}

void ItemPieces::read(Piece& piece, std::string_view text) {
  const char* const end = text.data() + text.size();
  piece.utf8 = part_utf8(piece);
  DocumentBuilder builder(piece.document, text);
  const char* at = piece.from;
  while (const char* start = item_start(at, piece.until, end)) {
    JsonEvents<DocumentBuilder> events(
        std::string_view(start, static_cast<std::size_t>(end - start)), builder);
    const auto read = events.items(piece.until);
    std::vector<Value> items = builder.take_values(read.count);
    const std::size_t depth = builder.take_depth();
    if (read.count == 0) {
      at = start + 1;
      continue;
    }
    piece.runs.push_back(Run{start, read.end, std::move(items), depth});
    at = read.end;
  }
}

void ItemPieces::finish(Piece& piece) {
  if (piece.done) return;
  piece.done = true;
  State waiting = State::Waiting;
  if (piece.state.compare_exchange_strong(waiting, State::Taken) || waiting == State::Taken) {
    // Its thread has not started (or could not be): the reader reads the
    // piece in order.
    piece.utf8 = part_utf8(piece);
    return;
  }
  for (State now = piece.state.load(); now != State::Read; now = piece.state.load())
    piece.state.wait(now);
}

void ItemPieces::finish_all() {
  for (auto& piece : pieces_) finish(*piece);
}

bool ItemPieces::later_parts_utf8() {
  finish_all();
  return std::all_of(pieces_.begin(), pieces_.end(), [](const auto& piece) { return piece->utf8; });
}

void ItemPieces::move_on() {
  for (; current_ < pieces_.size(); ++current_) {
    const Piece& piece = *pieces_[current_];
    if (!piece.done) {
      next_ = piece.from;
      return;
    }
    if (piece.next_run < piece.runs.size()) {
      next_ = piece.runs[piece.next_run].start;
      return;
    }
  }
  next_ = text_.data() + text_.size();
}

const char* ItemPieces::splice(const char* at, std::size_t depth, std::vector<Value>& into) {
  const char* after = nullptr;
  for (; current_ < pieces_.size(); ++current_) {
    Piece& piece = *pieces_[current_];
    if (at < piece.from) break;
    finish(piece);
    // Runs the reader went past began inside a text or a deeper value.
    while (piece.next_run < piece.runs.size() && piece.runs[piece.next_run].start < at)
      ++piece.next_run;
    if (piece.next_run == piece.runs.size()) continue;
    Run& run = piece.runs[piece.next_run];
    if (run.start == at) {
      ++piece.next_run;
      if (depth + run.depth < kMaxNesting) {
        into.insert(into.end(), run.items.begin(), run.items.end());
        after = run.end;
      }
    }
    break;
  }
  move_on();
  return after;
}

void ItemPieces::give_storage(Document& document) {
  finish_all();
  for (auto& piece : pieces_) document.adopt(std::move(piece->document));
}

const char* DocumentBuilder::items_from(const char* at) {
  // A piece's own reading reaches the end of the text.
  if (pieces_ == nullptr) return nullptr;
  const char* after = pieces_->splice(at, open_.size(), pending_);
  watch_ = pieces_->next();
  return after;
}

void DocumentBuilder::read_ahead(ItemPieces& pieces) {
  pieces_ = &pieces;
  watch_ = pieces.next();
}

}  // namespace tarvane::models::detail
