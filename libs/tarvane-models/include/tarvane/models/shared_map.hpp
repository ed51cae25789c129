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
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tarvane/support/prefetch.hpp"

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

// As SharedMap, and each value is shared as well: iteration yields (key,
// value) as a pair of references; values change through edit(key).
//
// The store is a row of runs of at most kRunMost entries in key order, each
// run shared between copies on its own: the first change of a shared map
// copies the row (a reference per run) and the run it changes (its keys and
// a reference per value), and changing one value copies that value only. An
// edit of a long track's clip then costs a run and the row, not a copy of
// every clip's entry, and a walk over the clips reads them run by run.
//
// A value read before edit() of the same key may be the one another copy
// keeps: read it again after changing it.
//
// Each value stored or changed gets a version of its own, and a value
// changed by steps alone (edit_each with a step, as a ripple moves a long
// track's later clips) keeps the version it was made from and the sum of
// its steps: whoever holds that earlier value tells the new one from it
// without comparing the two.
template <class Key, class Value>
class SharedItemsMap {
 public:
  // A value's version: numbered by the copy of this code that gave it (the
  // program and each module it loads has one of its own), which it names.
  struct Version {
    const void* giver = nullptr;  // null for none
    std::uint64_t number = 0;
    friend bool operator==(const Version&, const Version&) = default;
  };

 private:
  struct Entry {
    Key key;
    std::shared_ptr<Value> value;
    Version version;
    Version from;           // the version it was made from by steps alone; none for none
    std::int64_t step = 0;  // and their sum
  };
  using Run = std::vector<Entry>;  // not empty, keys ascending
  struct Store {
    std::vector<std::shared_ptr<Run>> runs;  // each run's keys above the last run's
    std::size_t size = 0;
  };

 public:
  using key_type = Key;
  using mapped_type = Value;
  using size_type = std::size_t;
  using value_type = std::pair<const Key&, const Value&>;
  // A run is split in two when it would hold more.
  static constexpr std::size_t kRunMost = 64;
  // A value held, with its version and what it came from by steps alone.
  struct Shared {
    std::shared_ptr<const Value> value;  // null when there is none
    Version version;                     // never none for a value held
    Version from;                        // the version it was made from by steps; none for none
    std::int64_t step = 0;               // the sum of those steps
  };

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
    reference operator*() const {
      const Entry& e = (*(*runs_)[run_])[at_];
      return {e.key, *e.value};
    }
    pointer operator->() const { return pointer{**this}; }
    const_iterator& operator++() {
      const Run& run = *(*runs_)[run_];
      if (++at_ == run.size()) {
        ++run_;
        at_ = 0;
      } else if (at_ + kAhead < run.size()) {
        prefetch_value(run[at_ + kAhead], kWalkedBytes);
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    const_iterator& operator--() {
      if (at_ == 0) {
        --run_;
        at_ = (*runs_)[run_]->size();
      }
      --at_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a.run_ == b.run_ && a.at_ == b.at_;
    }

   private:
    friend class SharedItemsMap;
    const_iterator(const std::vector<std::shared_ptr<Run>>* runs, std::size_t run, std::size_t at)
        : runs_(runs), run_(run), at_(at) {}
    const std::vector<std::shared_ptr<Run>>* runs_ = nullptr;
    std::size_t run_ = 0;  // runs_->size() at the end
    std::size_t at_ = 0;
  };
  using iterator = const_iterator;

  SharedItemsMap() = default;
  // The map of `items`, whose keys ascend (each above the one before), built
  // in one pass with its runs full, as keys stored in order fill them. Keys
  // out of order are refused (std::invalid_argument).
  [[nodiscard]] static SharedItemsMap from_ascending(std::vector<std::pair<Key, Value>> items) {
    SharedItemsMap map;
    if (items.empty()) return map;
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (!(items[i - 1].first < items[i].first))
        throw std::invalid_argument("SharedItemsMap::from_ascending: keys out of order");
    }
    auto store = std::make_shared<Store>();
    store->size = items.size();
    store->runs.reserve((items.size() + kRunMost - 1) / kRunMost);
    for (std::size_t first = 0; first < items.size(); first += kRunMost) {
      const std::size_t last = std::min(items.size(), first + kRunMost);
      auto run = std::make_shared<Run>();
      run->reserve(last - first);
      for (std::size_t i = first; i < last; ++i)
        run->push_back(Entry{items[i].first, std::make_shared<Value>(std::move(items[i].second)),
                             new_version()});
      store->runs.push_back(std::move(run));
    }
    map.store_ = std::move(store);
    return map;
  }

  // ---- reading ----
  [[nodiscard]] const_iterator begin() const noexcept { return {&runs(), 0, 0}; }
  [[nodiscard]] const_iterator end() const noexcept { return {&runs(), runs().size(), 0}; }
  [[nodiscard]] size_type size() const noexcept { return store_ ? store_->size : 0; }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] const_iterator find(const Key& key) const {
    const auto [run, at] = place(key);
    return at != kNone ? const_iterator(&runs(), run, at) : end();
  }
  [[nodiscard]] bool contains(const Key& key) const { return place(key).second != kNone; }
  [[nodiscard]] size_type count(const Key& key) const { return contains(key) ? 1 : 0; }
  [[nodiscard]] const Value& at(const Key& key) const {
    const Value* value = get(key);
    if (value == nullptr) throw std::out_of_range("SharedItemsMap::at: no such key");
    return *value;
  }
  // The value of `key` or nullptr.
  [[nodiscard]] const Value* get(const Key& key) const {
    const Entry* e = entry(key);
    return e != nullptr ? e->value.get() : nullptr;
  }
  // The value of `key` itself, shared with every copy that holds it; null
  // when there is none. While it is held no copy changes it in place (a
  // change makes that copy a value of its own), so a value met again at
  // the same address is the one held, unchanged.
  [[nodiscard]] std::shared_ptr<const Value> share(const Key& key) const {
    const Entry* e = entry(key);
    return e != nullptr ? std::shared_ptr<const Value>(e->value) : nullptr;
  }
  // The same, with the value's version and what it came from by steps.
  [[nodiscard]] Shared share_with_version(const Key& key) const {
    const Entry* e = entry(key);
    if (e == nullptr) return {};
    return {std::shared_ptr<const Value>(e->value), e->version, e->from, e->step};
  }
  // Where a key was found, for a later look-up of a key near it.
  struct Near {
    std::size_t run = 0;
    std::size_t at = static_cast<std::size_t>(-1);
  };
  // The same, looking first at the entry `near` names and the one after it
  // (keys asked for in order are found without a search), and `near` then
  // names the entry of `key`. Any `near` is safe to give: one that names
  // no such entry only costs the search.
  [[nodiscard]] Shared share_with_version(const Key& key, Near& near) const {
    const std::pair<std::size_t, std::size_t> found = place_near(key, near);
    if (found.second == kNone) return {};
    near = {found.first, found.second};
    const Entry& e = (*runs()[found.first])[found.second];
    return {std::shared_ptr<const Value>(e.value), e.version, e.from, e.step};
  }
  // Whether both hold the very same value of `key`: then it is unchanged
  // between them, and stays so while both are kept.
  [[nodiscard]] bool shares_item_with(const SharedItemsMap& other, const Key& key) const {
    const Value* mine = get(key);
    return mine != nullptr && mine == other.get(key);
  }
  // Whether both read the same store: then they hold the very same values
  // under the same keys, without a look at them. A change of either, or of
  // a copy it was not copied from since, makes it a store of its own.
  [[nodiscard]] bool shares_store_with(const SharedItemsMap& other) const noexcept {
    return store_ == other.store_;
  }

  // ---- changing ----
  // The value of `key` to change, this copy's own; nullptr when there is none.
  [[nodiscard]] Value* edit(const Key& key) {
    const auto [run, at] = place(key);
    if (at == kNone) return nullptr;
    Entry& e = own_run(run)[at];
    (void)own_value(e);
    renew(e);
    return e.value.get();
  }
  // Calls `change(value)` on every value for which `wanted(key, value)`
  // holds, each made this copy's own first, in key order; how many it
  // changed. One walk over the store, whose runs and values are copied only
  // where a value is wanted (the clips after a ripple: most of a long track).
  template <class Wanted, class Change>
  size_type edit_each(Wanted&& wanted, Change&& change) {
    return edit_each_stepped(wanted, change, std::nullopt);
  }
  // The same, where `change` is a step of size `step` and changes nothing
  // else (what a step is, the caller says: a ripple moves a clip's start by
  // `step` ticks): each value changed keeps the version it was made from
  // by such steps, and their sum.
  template <class Wanted, class Change>
  size_type edit_each(Wanted&& wanted, Change&& change, std::int64_t step) {
    return edit_each_stepped(wanted, change, step);
  }
  // Stores `value` under `key` unless a value is there.
  std::pair<const_iterator, bool> emplace(const Key& key, Value value) {
    if (const const_iterator it = find(key); it != end()) return {it, false};
    const auto [run, at] = put(key, std::make_shared<Value>(std::move(value)));
    return {const_iterator(&runs(), run, at), true};
  }
  // Stores `value` under `key`, replacing one there.
  void insert_or_assign(const Key& key, Value value) {
    const auto [run, at] = place(key);
    if (at != kNone) {
      Entry& e = own_run(run)[at];
      e.value = std::make_shared<Value>(std::move(value));
      renew(e);
      return;
    }
    (void)put(key, std::make_shared<Value>(std::move(value)));
  }
  // Removes the value of `key` and hands it over (a copy when another copy
  // of the map still holds it).
  std::optional<Value> take(const Key& key) {
    const auto [run, at] = place(key);
    if (at == kNone) return std::nullopt;
    Run& items = own_run(run);
    std::shared_ptr<Value> item = std::move(items[at].value);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    if (items.empty()) store_->runs.erase(store_->runs.begin() + static_cast<std::ptrdiff_t>(run));
    --store_->size;
    if (item.use_count() > 1) return std::optional<Value>(std::as_const(*item));
    std::atomic_thread_fence(std::memory_order_acquire);
    return std::optional<Value>(std::move(*item));
  }
  size_type erase(const Key& key) { return take(key) ? 1 : 0; }
  void clear() noexcept { store_.reset(); }

  // Equal keys with equal values (a shared value without a look).
  friend bool operator==(const SharedItemsMap& a, const SharedItemsMap& b) {
    if (a.store_ == b.store_) return true;
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const value_type& x, const value_type& y) {
      return x.first == y.first && (&x.second == &y.second || x.second == y.second);
    });
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A version no value of this kind of map had before.
  static Version new_version() noexcept {
    static std::atomic<std::uint64_t> last{0};
    return {&last, last.fetch_add(1, std::memory_order_relaxed) + 1};
  }
  // The value of `e` (an entry of a run this copy owns), this copy's own;
  // whether it was copied.
  static bool own_value(Entry& e) {
    if (e.value.use_count() > 1) {
      e.value = std::make_shared<Value>(std::as_const(*e.value));
      return true;
    }
    // The last other holder let go on another thread: what it read there
    // happened before this change.
    std::atomic_thread_fence(std::memory_order_acquire);
    return false;
  }
  // The values lie apart in memory, one allocation each: a walk asks for
  // those a few entries on while it reads this one, the first bytes of each
  // (where a clip keeps its place on the timeline), and a change that copies
  // them asks for the whole of each.
  static constexpr std::size_t kAhead = 4;
  static constexpr std::size_t kWalkedBytes = 256;
  static void prefetch_value(const Entry& e, std::size_t bytes) noexcept {
    support::prefetch_bytes(e.value.get(), std::min(bytes, sizeof(Value)));
  }
  // `e` holds a value changed in any way: a version of its own, made from
  // none by steps.
  static void renew(Entry& e) noexcept {
    e.version = new_version();
    e.from = {};
    e.step = 0;
  }
  template <class Wanted, class Change>
  size_type edit_each_stepped(Wanted& wanted, Change& change, std::optional<std::int64_t> step) {
    size_type changed = 0;
    for (std::size_t run = 0; run < runs().size(); ++run) {
      Run* items = nullptr;  // this copy's own, once one of its values is wanted
      for (std::size_t at = 0; at < runs()[run]->size(); ++at) {
        const Entry& held = (*runs()[run])[at];
        if (at + kAhead < runs()[run]->size()) prefetch_value((*runs()[run])[at + kAhead], sizeof(Value));
        if (!wanted(std::as_const(held.key), std::as_const(*held.value))) continue;
        if (items == nullptr) items = &own_run(run);
        Entry& e = (*items)[at];
        const Version was = e.version;
        const bool copied = own_value(e);
        change(*e.value);
        ++changed;
        std::int64_t sum = 0;
        if (!step) {
          renew(e);
        } else if (copied || e.from.giver == nullptr) {
          // Made from the value it was: the one another copy holds, or
          // one that no other copy holds any more.
          e.version = new_version();
          e.from = was;
          e.step = *step;
        } else if (!__builtin_add_overflow(e.step, *step, &sum)) {
          // A value of this copy alone, stepped again: from what it was
          // made from, by both steps.
          e.version = new_version();
          e.step = sum;
        } else {
          renew(e);
        }
      }
    }
    return changed;
  }

  const std::vector<std::shared_ptr<Run>>& runs() const noexcept {
    static const std::vector<std::shared_ptr<Run>> none;
    return store_ ? store_->runs : none;
  }
  // The run that holds `key` or would: the first whose last key is not
  // below it (the last run for a key above them all; runs().size() when
  // there are none).
  std::size_t run_of(const Key& key) const {
    const auto& rs = runs();
    if (rs.empty()) return 0;
    const auto it =
        std::partition_point(rs.begin(), rs.end(),
                             [&key](const std::shared_ptr<Run>& r) { return r->back().key < key; });
    return it == rs.end() ? rs.size() - 1 : static_cast<std::size_t>(it - rs.begin());
  }
  // The first entry of run `run` whose key is not below `key`.
  static std::size_t at_in(const Run& run, const Key& key) {
    return static_cast<std::size_t>(
        std::partition_point(run.begin(), run.end(),
                             [&key](const Entry& e) { return e.key < key; }) -
        run.begin());
  }
  // The run and place of `key`; the place kNone when it is not held.
  std::pair<std::size_t, std::size_t> place(const Key& key) const {
    const auto& rs = runs();
    if (rs.empty()) return {0, kNone};
    const std::size_t run = run_of(key);
    const std::size_t at = at_in(*rs[run], key);
    if (at == rs[run]->size() || key < (*rs[run])[at].key) return {run, kNone};
    return {run, at};
  }
  // The same, looking first at the entry `near` names, the one after it and
  // the first of the next run.
  std::pair<std::size_t, std::size_t> place_near(const Key& key, const Near& near) const {
    const auto& rs = runs();
    const auto holds = [&](std::size_t run, std::size_t at) {
      return run < rs.size() && at < rs[run]->size() && !((*rs[run])[at].key < key) &&
             !(key < (*rs[run])[at].key);
    };
    if (holds(near.run, near.at)) return {near.run, near.at};
    if (holds(near.run, near.at + 1)) return {near.run, near.at + 1};
    if (holds(near.run + 1, 0)) return {near.run + 1, 0};
    return place(key);
  }
  const Entry* entry(const Key& key) const {
    const auto [run, at] = place(key);
    return at != kNone ? &(*runs()[run])[at] : nullptr;
  }
  // The store, this copy's own (its runs may still be shared).
  Store& own_store() {
    if (!store_) {
      store_ = std::make_shared<Store>();
    } else if (store_.use_count() > 1) {
      store_ = std::make_shared<Store>(*store_);
    } else {
      // The last other holder let go on another thread: what it read there
      // happened before this change.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *store_;
  }
  // Run `run` of the store, this copy's own.
  Run& own_run(std::size_t run) {
    std::shared_ptr<Run>& r = own_store().runs[run];
    if (r.use_count() > 1) {
      r = std::make_shared<Run>(std::as_const(*r));
    } else {
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *r;
  }
  // Stores `value` under `key`, which is not held; where it went.
  std::pair<std::size_t, std::size_t> put(const Key& key, std::shared_ptr<Value> value) {
    Store& s = own_store();
    ++s.size;
    if (s.runs.empty()) {
      s.runs.push_back(std::make_shared<Run>(Run{Entry{key, std::move(value), new_version()}}));
      return {0, 0};
    }
    std::size_t run = run_of(key);
    // A key past the last run's opens a new run once that one is full, so
    // that keys given in order fill runs to the brim.
    if (run + 1 == s.runs.size() && s.runs[run]->size() >= kRunMost &&
        s.runs[run]->back().key < key) {
      s.runs.push_back(std::make_shared<Run>(Run{Entry{key, std::move(value), new_version()}}));
      return {run + 1, 0};
    }
    Run& items = own_run(run);
    std::size_t at = at_in(items, key);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at),
                 Entry{key, std::move(value), new_version()});
    if (items.size() > kRunMost) {
      // Split in halves; the later half is a run of its own after this one.
      const std::size_t half = items.size() / 2;
      auto later = std::make_shared<Run>(
          std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(half)),
          std::make_move_iterator(items.end()));
      items.resize(half);
      s.runs.insert(s.runs.begin() + static_cast<std::ptrdiff_t>(run + 1), std::move(later));
      if (at >= half) {
        ++run;
        at -= half;
      }
    }
    return {run, at};
  }

  std::shared_ptr<Store> store_;
};

}  // namespace tarvane::models
