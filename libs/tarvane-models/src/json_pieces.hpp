#pragma once
// A long JSON text read on several threads at once. The text is cut into
// pieces; while the reader reads it in order from the start, a thread for
// each later piece reads the items of the arrays it finds there: from the
// first place in it that looks like an array's item (a list that starts with
// a number, after a comma: a clip, a map entry), item after item to the next
// piece, on to the next such place past an array's end. A place can be
// guessed wrong (it may lie inside a text, or deeper than it looks): what
// was read from it is used only where the reader, reading in order, reaches
// it as an array's item, and then it is the very value the reader would
// read there, as a JSON value reads alike wherever it stands. The nesting a
// piece's items reach is checked against the depth where they are put.
//
// Each piece's thread also checks its part of the text as UTF-8, its bounds
// moved off the middle of a character. The reader never waits for a thread
// that has not started by the time the reading reaches its piece (on a
// busy machine): that piece is then read in order with the rest, and its
// thread, when it starts, finds it taken and ends.

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "json_document.hpp"

namespace tarvane::models::detail {

class ItemPieces {
 public:
  // The places where the pieces of `text` start for this process: a piece
  // a reading thread (read_threads.hpp), each at least kPieceBytes long;
  // none for a shorter text or a single reading thread.
  static constexpr std::size_t kPieceBytes = 1 << 20;
  [[nodiscard]] static std::vector<std::size_t> starts_for(std::string_view text);

  // Starts a thread for each piece from `starts` on (ascending offsets into
  // the text, each past 0; the first piece, up to the first start, is the
  // caller's). `text` is kept as long as the pieces and what they read.
  // A piece whose thread could not be started is read in order. With
  // Wait::ForThreads the caller waits until every piece's thread has
  // started, so that each piece is read ahead (the reading in order takes
  // over a piece whose thread has not started when it gets there).
  enum class Wait { No, ForThreads };
  ItemPieces(std::string_view text, std::span<const std::size_t> starts, Wait started = Wait::No);
  ItemPieces(const ItemPieces&) = delete;
  ItemPieces& operator=(const ItemPieces&) = delete;
  // Waits for the threads reading.
  ~ItemPieces();

  // Where the caller's own part of the text ends, for its UTF-8 check.
  [[nodiscard]] const char* own_part_end() const { return own_end_; }
  // Whether every later part is UTF-8 (waits for the threads reading).
  [[nodiscard]] bool later_parts_utf8();

  // The first place at or past which the reader asks splice() at an item.
  [[nodiscard]] const char* next() const { return next_; }
  // The items read ahead from `at`, an array's item at which the reader,
  // `depth` containers deep, stands: appended to `into`, and where the last
  // of them ends; nullptr when there are none (or they nest too deep there).
  [[nodiscard]] const char* splice(const char* at, std::size_t depth, std::vector<Value>& into);

  // Keeps what the pieces read as long as `document` (waits for the threads
  // reading).
  void give_storage(Document& document);

 private:
  struct Run {
    const char* start;  // its first item
    const char* end;    // where its last item ends
    std::vector<Value> items;
    std::size_t depth;  // the deepest nesting inside its items
  };
  enum class State { Waiting, Reading, Read, Taken };
  // Shared with its thread, which may start after the reader is done.
  struct Piece {
    const char* from;
    const char* until;
    std::atomic<State> state = State::Waiting;
    // Written by its thread while Reading, read by the reader once Read.
    Document document;
    std::vector<Run> runs;
    bool utf8 = true;
    // The reader's own.
    std::size_t next_run = 0;
    bool done = false;
  };

  static bool part_utf8(const Piece& piece);
  static void read(Piece& piece, std::string_view text);
  void finish(Piece& piece);
  void finish_all();
  void move_on();

  std::string_view text_;
  const char* own_end_;
  std::vector<std::shared_ptr<Piece>> pieces_;
  std::size_t current_ = 0;  // the piece the reader is in or before
  const char* next_;
};

}  // namespace tarvane::models::detail
