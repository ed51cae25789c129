// SharedItemsMap: an ordered map whose copies share its runs and values
// until one of them changes.

#include "tarvane/models/shared_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tarvane::models::test {
namespace {

using Items = SharedItemsMap<int, std::string>;

// Every entry in order, walked forwards and backwards.
void expect_same(const Items& items, const std::map<int, std::string>& want) {
  ASSERT_EQ(items.size(), want.size());
  std::vector<std::pair<int, std::string>> forwards;
  for (const auto& [key, value] : items) forwards.emplace_back(key, value);
  const std::vector<std::pair<int, std::string>> in_order(want.begin(), want.end());
  EXPECT_EQ(forwards, in_order);
  std::vector<int> backwards;
  for (auto it = items.end(); it != items.begin();) backwards.push_back((--it)->first);
  std::vector<int> keys;
  for (auto it = want.rbegin(); it != want.rend(); ++it) keys.push_back(it->first);
  EXPECT_EQ(backwards, keys);
}

// What the versions of `items` tell: a version names one value only, and a
// value made from an earlier one by steps is that value with its steps (a
// step of n here appends n '+'). `seen` holds every version met so far, in
// this map or a copy of it, with its value.
void expect_versions_tell(const Items& items, std::map<std::uint64_t, std::string>& seen) {
  for (const auto& [key, value] : items) {
    const Items::Shared held = items.share_with_version(key);
    ASSERT_EQ(held.value.get(), &value);
    ASSERT_NE(held.version.giver, nullptr);
    ASSERT_NE(held.version.number, 0u);
    const auto [at, fresh] = seen.emplace(held.version.number, value);
    EXPECT_EQ(at->second, value) << "version " << held.version.number << " of key " << key;
    if (held.from.giver == nullptr) continue;
    ASSERT_EQ(held.from.giver, held.version.giver);
    ASSERT_GT(held.step, 0);
    if (const auto from = seen.find(held.from.number); from != seen.end()) {
      EXPECT_EQ(value, from->second + std::string(static_cast<std::size_t>(held.step), '+')) << key;
    }
  }
}

// Long runs of changes in every order, against std::map; a copy taken
// between them keeps what it had.
TEST(SharedItemsMap, ChangesInAnyOrderReadAsAnOrderedMapAndLeaveCopiesAlone) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Items items;
    std::map<int, std::string> want;
    Items copy;
    std::map<int, std::string> copy_want;
    std::map<std::uint64_t, std::string> seen;  // every version met, with its value
    Items held;  // a copy taken now and then, whose values the steps are made from
    for (int step = 0; step < 4000; ++step) {
      const int key = static_cast<int>(random() % 700);
      const std::string value = std::to_string(step);
      switch (random() % 6) {
        case 0:
          EXPECT_EQ(items.emplace(key, value).second, want.emplace(key, value).second);
          break;
        case 1:
          items.insert_or_assign(key, value);
          want.insert_or_assign(key, value);
          break;
        case 2: {
          const auto taken = items.take(key);
          const auto it = want.find(key);
          ASSERT_EQ(taken.has_value(), it != want.end());
          if (taken) {
            EXPECT_EQ(*taken, it->second);
            want.erase(it);
          }
          break;
        }
        case 3: {
          // Every value from `key` on, as a ripple moves a track's later clips.
          std::size_t wanted = 0;
          for (auto& [k, v] : want) {
            if (k < key) continue;
            v += "+";
            ++wanted;
          }
          // Noted as a step of one, or not.
          const auto later = [key](int k, const std::string&) { return k >= key; };
          const auto once = [](std::string& v) { v += "+"; };
          EXPECT_EQ(
              random() % 2 == 0 ? items.edit_each(later, once) : items.edit_each(later, once, 1),
              wanted);
          break;
        }
        case 4: {
          // Steps of several, on a copy's values or on values of this
          // map alone, two in a row.
          const auto later = [key](int k, const std::string&) { return k >= key; };
          const std::int64_t n = 1 + static_cast<std::int64_t>(random() % 3);
          for (int again = 0; again < 2; ++again) {
            for (auto& [k, v] : want)
              if (k >= key) v += std::string(static_cast<std::size_t>(n), '+');
            (void)items.edit_each(
                later, [n](std::string& v) { v += std::string(static_cast<std::size_t>(n), '+'); },
                n);
          }
          break;
        }
        default:
          if (std::string* held = items.edit(key)) {
            *held = value;
            want.at(key) = value;
          } else {
            EXPECT_FALSE(want.contains(key));
          }
      }
      ASSERT_EQ(items.size(), want.size());
      ASSERT_EQ(items.contains(key), want.contains(key));
      if (step == 1500) {
        copy = items;
        copy_want = want;
      }
      if (step % 50 == 0) {
        expect_versions_tell(items, seen);
        // Sometimes the values stay shared with a copy, sometimes this map
        // is their only holder.
        held = random() % 2 == 0 ? items : Items();
      }
    }
    expect_same(items, want);
    expect_same(copy, copy_want);
    expect_versions_tell(items, seen);
    expect_versions_tell(copy, seen);
    for (int key = -1; key <= 700; ++key) {
      const auto it = items.find(key);
      ASSERT_EQ(it != items.end(), want.contains(key)) << key;
      if (it != items.end()) {
        EXPECT_EQ(it->second, want.at(key));
      }
    }
    EXPECT_THROW((void)items.at(-1), std::out_of_range);
  }
}

// A copy shares everything until it changes; a change copies the value
// changed only, and the copies then read stores of their own.
TEST(SharedItemsMap, AChangeOfACopyCopiesOnlyTheValueItChanges) {
  Items items;
  for (int key = 0; key < 1000; ++key) items.emplace(key, std::to_string(key));
  const Items copy = items;
  EXPECT_TRUE(items.shares_store_with(copy));
  EXPECT_TRUE(items == copy);

  *items.edit(500) = "changed";
  EXPECT_FALSE(items.shares_store_with(copy));
  EXPECT_FALSE(items.shares_item_with(copy, 500));
  EXPECT_EQ(copy.at(500), "500");
  for (const int key : {0, 499, 501, 999}) EXPECT_TRUE(items.shares_item_with(copy, key)) << key;
  EXPECT_FALSE(items == copy);

  *items.edit(500) = "500";
  EXPECT_TRUE(items == copy);  // equal values, though not the same

  // Changing many at once copies the values changed, and only those.
  Items later = copy;
  EXPECT_EQ(later.edit_each([](int key, const std::string&) { return key >= 900; },
                            [](std::string& value) { value += "+"; }),
            100u);
  EXPECT_EQ(later.at(900), "900+");
  EXPECT_EQ(copy.at(900), "900");
  for (const int key : {0, 500, 899}) EXPECT_TRUE(later.shares_item_with(copy, key)) << key;
  for (const int key : {900, 999}) EXPECT_FALSE(later.shares_item_with(copy, key)) << key;
  EXPECT_EQ(later.edit_each([](int, const std::string&) { return false; }, [](std::string&) {}),
            0u);
  EXPECT_TRUE(later.shares_item_with(copy, 0));
  ASSERT_TRUE(items.take(0).has_value());
  EXPECT_EQ(items.begin()->first, 1);
  EXPECT_EQ(copy.begin()->first, 0);
  EXPECT_EQ(std::prev(copy.end())->first, 999);
}

// A map built in one pass from keys in order reads, and takes changes, as
// one filled key by key; keys out of order or given twice are refused.
TEST(SharedItemsMap, BuiltFromAscendingKeysReadsAndChangesAsOneFilledKeyByKey) {
  for (const int n : {0, 1, 64, 65, 130, 700}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<int, std::string>> items;
    std::map<int, std::string> want;
    for (int i = 0; i < n; ++i) {
      items.emplace_back(2 * i, std::to_string(i));
      want.emplace(2 * i, std::to_string(i));
    }
    Items built = Items::from_ascending(items);
    expect_same(built, want);
    std::map<std::uint64_t, std::string> seen;
    expect_versions_tell(built, seen);
    const Items copy = built;
    for (const int key : {-1, n, 2 * n + 1}) {
      built.insert_or_assign(key, "new");
      want.insert_or_assign(key, "new");
    }
    if (n > 0) {
      *built.edit(2 * (n - 1)) = "last";
      want.at(2 * (n - 1)) = "last";
      ASSERT_TRUE(built.take(0).has_value());
      want.erase(0);
    }
    expect_same(built, want);
    EXPECT_EQ(copy.size(), static_cast<std::size_t>(n));
  }
  using Pairs = std::vector<std::pair<int, std::string>>;
  EXPECT_THROW((void)Items::from_ascending(Pairs{{1, "a"}, {0, "b"}}), std::invalid_argument);
  EXPECT_THROW((void)Items::from_ascending(Pairs{{1, "a"}, {1, "b"}}), std::invalid_argument);
}

// A look-up from where the last one found its key finds what a plain one
// does, whatever order the keys come in, and wherever the place given is.
TEST(SharedItemsMap, ALookUpNearTheLastFindsWhatAPlainOneFinds) {
  Items items;
  for (int key = 0; key < 600; key += 2) items.emplace(key, std::to_string(key));
  // Stepped values and a gap in the first run, so the runs are not all full.
  (void)items.edit_each([](int key, const std::string&) { return key >= 300; },
                        [](std::string& value) { value += "+"; }, 1);
  (void)items.take(10);
  std::vector<int> ascending;
  for (int key = -1; key < 602; ++key) ascending.push_back(key);
  std::vector<int> descending(ascending.rbegin(), ascending.rend());
  std::vector<int> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  const struct {
    const char* name;
    std::vector<int> keys;
    Items::Near near;
  } cases[] = {
      {"ascending", ascending, {}},
      {"descending", descending, {}},
      {"shuffled", shuffled, {}},
      {"from a place past the runs", ascending, {1000, 1000}},
      {"from a place past the last entry of a run", ascending, {0, 63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Items::Near near = c.near;
    for (const int key : c.keys) {
      const Items::Shared want = items.share_with_version(key);
      const Items::Shared got = items.share_with_version(key, near);
      EXPECT_EQ(got.value, want.value) << key;
      EXPECT_EQ(got.version, want.version) << key;
      EXPECT_EQ(got.from, want.from) << key;
      EXPECT_EQ(got.step, want.step) << key;
    }
  }
}

}  // namespace
}  // namespace tarvane::models::test
