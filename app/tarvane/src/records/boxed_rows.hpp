/*
 * Holds each element behind its own unique_ptr in one vector, and gives iterators and accessors
 * that look through the pointer, so callers deal in T. A reference to a row therefore outlives
 * growth, inserts and erases elsewhere in the list, while iterators are invalidated as the
 * vector's are. Every way in allocates a box first, so no box is null and the accessors
 * dereference without a test. Iterators carry the vector position that insert and erase work on.
 */
#pragma once
// A list of records held one allocation each, read like a vector of them.
// A long track's clip rows are large records (some thirty strings and
// lists each); in a vector, a row put in or taken out near the start moves
// every later row, which on a 2,500-clip track is most of a split's cost.
// Here only their pointers move. Copies are deep: the list is a value.

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvane::ui {

template <typename T>
class BoxedRows {
  using Boxes = std::vector<std::unique_ptr<T>>;

  // Both variants wrap the vector's const_iterator; they differ only in the reference and pointer
  // types. A const unique_ptr still yields a T&, so the writable variant can change a row but
  // cannot replace its box.
  template <bool Const>
  class Iter {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;

    // Iterator concepts require default construction; such an iterator belongs to no list and must
    // not be dereferenced.
    Iter() = default;
    explicit Iter(typename Boxes::const_iterator at) : at_(at) {}
    // A row's place is the same for reading and writing.
    operator Iter<true>() const requires(!Const) { return Iter<true>(at_); }

    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    // Indexing the position gives the box n places on, and the star then gives its row.
    reference operator[](difference_type n) const { return *at_[n]; }
    Iter& operator++() {
      ++at_;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++at_;
      return was;
    }
    Iter& operator--() {
      --at_;
      return *this;
    }
    Iter operator--(int) {
      Iter was = *this;
      --at_;
      return was;
    }
    Iter& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    Iter& operator-=(difference_type n) {
      at_ -= n;
      return *this;
    }
    friend Iter operator+(Iter i, difference_type n) { return i += n; }
    friend Iter operator+(difference_type n, Iter i) { return i += n; }
    friend Iter operator-(Iter i, difference_type n) { return i -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.at_ - b.at_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.at_ <=> b.at_; }

    [[nodiscard]] typename Boxes::const_iterator box() const { return at_; }

   private:
    typename Boxes::const_iterator at_{};
  };

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  BoxedRows() = default;
  // Taken by value, so a vector passed as a temporary has its rows moved into the boxes rather
  // than copied.
  BoxedRows(std::vector<T> rows) {
    boxes_.reserve(rows.size());
    for (T& row : rows) boxes_.push_back(std::make_unique<T>(std::move(row)));
  }
  BoxedRows(std::initializer_list<T> rows) {
    boxes_.reserve(rows.size());
    // The elements of an initializer_list are const, so these rows can only be copied.
    for (const T& row : rows) boxes_.push_back(std::make_unique<T>(row));
  }
  BoxedRows(const BoxedRows& other) {
    boxes_.reserve(other.size());
    for (const T& row : other) boxes_.push_back(std::make_unique<T>(row));
  }
  // The vector of pointers changes hands whole, so rows keep their addresses and references to
  // them stay good.
  BoxedRows(BoxedRows&&) noexcept = default;
  BoxedRows& operator=(const BoxedRows& other) {
    // The copy is complete before it is moved in: if copying a row throws, the old rows are still
    // there. On success all the old rows are freed, even where the new ones are equal.
    if (this != &other) *this = BoxedRows(other);
    return *this;
  }
  BoxedRows& operator=(BoxedRows&&) noexcept = default;
  ~BoxedRows() = default;

  [[nodiscard]] size_type size() const { return boxes_.size(); }
  [[nodiscard]] bool empty() const { return boxes_.empty(); }
  [[nodiscard]] size_type capacity() const { return boxes_.capacity(); }
  // Makes room for pointers only; each row is still allocated when it is added. capacity() counts
  // the same way.
  void reserve(size_type n) { boxes_.reserve(n); }
  void clear() { boxes_.clear(); }

  T& operator[](size_type i) { return *boxes_[i]; }
  // Returns const T& so that a const list has const rows, which the unique_ptr alone would not
  // enforce.
  const T& operator[](size_type i) const { return *boxes_[i]; }
  T& at(size_type i) { return *boxes_.at(i); }
  const T& at(size_type i) const { return *boxes_.at(i); }
  T& front() { return *boxes_.front(); }
  const T& front() const { return *boxes_.front(); }
  T& back() { return *boxes_.back(); }
  const T& back() const { return *boxes_.back(); }

  iterator begin() { return iterator(boxes_.cbegin()); }
  iterator end() { return iterator(boxes_.cend()); }
  const_iterator begin() const { return const_iterator(boxes_.cbegin()); }
  const_iterator end() const { return const_iterator(boxes_.cend()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  void push_back(const T& row) { boxes_.push_back(std::make_unique<T>(row)); }
  void push_back(T&& row) { boxes_.push_back(std::make_unique<T>(std::move(row))); }
  void pop_back() { boxes_.pop_back(); }

  iterator insert(const_iterator at, const T& row) {
    // The new box is made before the vector shifts, so `row` may be a row of this same list. The
    // result points at the new row.
    return iterator(boxes_.insert(at.box(), std::make_unique<T>(row)));
  }
  iterator insert(const_iterator at, T&& row) {
    return iterator(boxes_.insert(at.box(), std::make_unique<T>(std::move(row))));
  }
  // `n` copies of `row` before `at`; the rows after it are not moved.
  iterator insert(const_iterator at, size_type n, const T& row) {
    // All copies are made aside first, so one that throws leaves the list as it was, and `row` may
    // belong to this list. With n = 0 nothing is inserted and the result is `at`.
    Boxes made;
    made.reserve(n);
    for (size_type i = 0; i < n; ++i) made.push_back(std::make_unique<T>(row));
    return iterator(boxes_.insert(at.box(), std::make_move_iterator(made.begin()),
                                  std::make_move_iterator(made.end())));
  }
  // Frees the row along with its box and returns the place of the row that followed it, or end().
  iterator erase(const_iterator at) { return iterator(boxes_.erase(at.box())); }
  iterator erase(const_iterator first, const_iterator last) {
    return iterator(boxes_.erase(first.box(), last.box()));
  }
  friend bool operator==(const BoxedRows& a, const BoxedRows& b) {
    if (a.size() != b.size()) return false;
    // Compares the rows themselves; comparing the boxes would compare addresses and make a list
    // differ from its own copy.
    for (size_type i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  Boxes boxes_;
};

}  // namespace tarvane::ui
