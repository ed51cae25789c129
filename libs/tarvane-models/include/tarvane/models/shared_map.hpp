#pragma once
// Ordered maps whose copies share one store until one of them changes.
//
// A project is copied whole for every publication (the user interface's
// copy, the mixer's, an undo group's fall-back), and a long timeline holds
// thousands of clips in a few maps. With the maps shared, such a copy costs
// a reference per map, and an edit copies only what it changes: the first
// change of a shared map makes it this copy's own, the others keep the old
// store untouched. SharedMap copies its whole store then (fit for small
// values); SharedItemsMap shares each value too and copies only the values
// changed.
//
// Reading (const members, iteration) never copies. Changing goes through
// the named changes; there is no non-const iterator, so a loop that only
// reads copies nothing. A pointer or iterator read before a change may point
// into the store another copy keeps: read again after changing, as after an
// erase.
//
// Stores and values are shared between threads only as read-only: one with
// more than one holder is never changed in place.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace tarvane::models {

template <class Key, class Value>
class SharedMap {
 public:
  using map_type = std::map<Key, Value>;
  using key_type = Key;
  using mapped_type = Value;
  using value_type = typename map_type::value_type;
  using size_type = typename map_type::size_type;
  using iterator = typename map_type::iterator;
  using const_iterator = typename map_type::const_iterator;

  SharedMap() = default;
  SharedMap(std::initializer_list<value_type> items) : store_(std::make_shared<map_type>(items)) {}
  explicit SharedMap(map_type items) : store_(std::make_shared<map_type>(std::move(items))) {}

  // ---- reading ----
  [[nodiscard]] const map_type& view() const noexcept { return store_ ? *store_ : empty_map(); }
  [[nodiscard]] const_iterator begin() const noexcept { return view().begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return view().end(); }
  [[nodiscard]] const_iterator cbegin() const noexcept { return view().begin(); }
  [[nodiscard]] const_iterator cend() const noexcept { return view().end(); }
  [[nodiscard]] auto rbegin() const noexcept { return view().rbegin(); }
  [[nodiscard]] auto rend() const noexcept { return view().rend(); }
  [[nodiscard]] size_type size() const noexcept { return view().size(); }
  [[nodiscard]] bool empty() const noexcept { return view().empty(); }
  [[nodiscard]] const_iterator find(const Key& key) const { return view().find(key); }
  [[nodiscard]] bool contains(const Key& key) const { return view().contains(key); }
  [[nodiscard]] size_type count(const Key& key) const { return view().count(key); }
  [[nodiscard]] const Value& at(const Key& key) const { return view().at(key); }
  [[nodiscard]] const_iterator lower_bound(const Key& key) const { return view().lower_bound(key); }
  [[nodiscard]] const_iterator upper_bound(const Key& key) const { return view().upper_bound(key); }
  // Whether both read the same store (then they are equal without a look).
  [[nodiscard]] bool shares_store_with(const SharedMap& other) const noexcept {
    return store_ == other.store_ && store_ != nullptr;
  }

  // ---- changing ----
  // The map itself, this copy's own: copied first when another copy shares it.
  [[nodiscard]] map_type& edit() {
    if (!store_) {
      store_ = std::make_shared<map_type>();
    } else if (store_.use_count() > 1) {
      store_ = std::make_shared<map_type>(*store_);
    } else {
      // The last other holder let go on another thread: what it read there
      // happened before this change.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *store_;
  }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    return edit().emplace(std::forward<Args>(args)...);
  }
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
    return edit().try_emplace(key, std::forward<Args>(args)...);
  }
  template <class V>
  std::pair<iterator, bool> insert_or_assign(const Key& key, V&& value) {
    return edit().insert_or_assign(key, std::forward<V>(value));
  }
  Value& operator[](const Key& key) { return edit()[key]; }
  size_type erase(const Key& key) {
    if (!contains(key)) return 0;
    return edit().erase(key);
  }
  void clear() noexcept { store_.reset(); }

  friend bool operator==(const SharedMap& a, const SharedMap& b) {
    return a.store_ == b.store_ || a.view() == b.view();
  }

 private:
  static const map_type& empty_map() noexcept {
    static const map_type none;
    return none;
  }

  std::shared_ptr<map_type> store_;
};

// As SharedMap, and each value is shared as well: copying the store (the
// first change of a shared map) copies its keys and a reference per value,
// and changing one value copies that value only. Iteration yields (key,
// value) as a pair of references; values change through edit(key).
//
// A value read before edit() of the same key may be the one another copy
// keeps: read it again after changing it.
template <class Key, class Value>
class SharedItemsMap {
  using Store = std::map<Key, std::shared_ptr<Value>>;

 public:
  using key_type = Key;
  using mapped_type = Value;
  using size_type = typename Store::size_type;
  using value_type = std::pair<const Key&, const Value&>;

  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = SharedItemsMap::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    struct pointer {
      value_type item;
      const value_type* operator->() const noexcept { return &item; }
    };

    const_iterator() = default;
    explicit const_iterator(typename Store::const_iterator at) : at_(at) {}
    reference operator*() const { return {at_->first, *at_->second}; }
    pointer operator->() const { return pointer{**this}; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    const_iterator& operator--() {
      --at_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --at_;
      return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    typename Store::const_iterator at_;
  };
  using iterator = const_iterator;

  SharedItemsMap() = default;

  // ---- reading ----
  [[nodiscard]] const_iterator begin() const noexcept { return const_iterator(store().begin()); }
  [[nodiscard]] const_iterator end() const noexcept { return const_iterator(store().end()); }
  [[nodiscard]] size_type size() const noexcept { return store().size(); }
  [[nodiscard]] bool empty() const noexcept { return store().empty(); }
  [[nodiscard]] const_iterator find(const Key& key) const {
    return const_iterator(store().find(key));
  }
  [[nodiscard]] bool contains(const Key& key) const { return store().contains(key); }
  [[nodiscard]] size_type count(const Key& key) const { return store().count(key); }
  [[nodiscard]] const Value& at(const Key& key) const { return *store().at(key); }
  // The value of `key` or nullptr.
  [[nodiscard]] const Value* get(const Key& key) const {
    const auto it = store().find(key);
    return it == store().end() ? nullptr : it->second.get();
  }
  // The value of `key` itself, shared with every copy that holds it; null
  // when there is none. While it is held no copy changes it in place (a
  // change makes that copy a value of its own), so a value met again at
  // the same address is the one held, unchanged.
  [[nodiscard]] std::shared_ptr<const Value> share(const Key& key) const {
    const auto it = store().find(key);
    return it == store().end() ? nullptr : std::shared_ptr<const Value>(it->second);
  }
  // Whether both hold the very same value of `key`: then it is unchanged
  // between them, and stays so while both are kept.
  [[nodiscard]] bool shares_item_with(const SharedItemsMap& other, const Key& key) const {
    const Value* mine = get(key);
    return mine != nullptr && mine == other.get(key);
  }

  // ---- changing ----
  // The value of `key` to change, this copy's own; nullptr when there is none.
  [[nodiscard]] Value* edit(const Key& key) {
    if (!contains(key)) return nullptr;
    std::shared_ptr<Value>& item = own_store().find(key)->second;
    if (item.use_count() > 1) {
      item = std::make_shared<Value>(std::as_const(*item));
    } else {
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return item.get();
  }
  // Stores `value` under `key` unless a value is there.
  std::pair<const_iterator, bool> emplace(const Key& key, Value value) {
    if (const auto it = store().find(key); it != store().end()) return {const_iterator(it), false};
    const auto [it, placed] = own_store().emplace(key, std::make_shared<Value>(std::move(value)));
    return {const_iterator(it), placed};
  }
  // Stores `value` under `key`, replacing one there.
  void insert_or_assign(const Key& key, Value value) {
    own_store().insert_or_assign(key, std::make_shared<Value>(std::move(value)));
  }
  // Removes the value of `key` and hands it over (a copy when another copy
  // of the map still holds it).
  std::optional<Value> take(const Key& key) {
    if (!contains(key)) return std::nullopt;
    Store& items = own_store();
    const auto it = items.find(key);
    std::shared_ptr<Value> item = std::move(it->second);
    items.erase(it);
    if (item.use_count() > 1) return std::optional<Value>(std::as_const(*item));
    std::atomic_thread_fence(std::memory_order_acquire);
    return std::optional<Value>(std::move(*item));
  }
  size_type erase(const Key& key) { return take(key) ? 1 : 0; }
  void clear() noexcept { store_.reset(); }

  // Equal keys with equal values (a shared value without a look).
  friend bool operator==(const SharedItemsMap& a, const SharedItemsMap& b) {
    if (a.store_ == b.store_) return true;
    return std::ranges::equal(a.store(), b.store(), [](const auto& x, const auto& y) {
      return x.first == y.first && (x.second == y.second || *x.second == *y.second);
    });
  }

 private:
  const Store& store() const noexcept {
    static const Store none;
    return store_ ? *store_ : none;
  }
  Store& own_store() {
    if (!store_) {
      store_ = std::make_shared<Store>();
    } else if (store_.use_count() > 1) {
      store_ = std::make_shared<Store>(*store_);
    } else {
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *store_;
  }

  std::shared_ptr<Store> store_;
};

}  // namespace tarvane::models
