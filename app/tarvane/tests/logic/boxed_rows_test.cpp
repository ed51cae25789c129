// BoxedRows: a list of records whose rows stay where they are in memory
// while rows are put in and taken out around them.

#include "records/boxed_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvane::ui {
namespace {

struct Row {
  std::string id;
  int start = 0;
  // Lets whole lists be compared by what their rows hold, which the copy test relies on.
  friend bool operator==(const Row&, const Row&) = default;
};

std::vector<std::string> ids_of(const BoxedRows<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& row : rows) out.push_back(row.id);
  return out;
}

TEST(BoxedRows, RowsPutInAndTakenOutLeaveTheOthersInPlace) {
  BoxedRows<Row> rows(std::vector<Row>{{"a", 0}, {"b", 10}, {"c", 20}, {"d", 30}});
  // Addresses taken before any change; each later check asks whether the same row still lives
  // there under its new index.
  const Row* c = &rows[2];
  const Row* d = &rows[3];
  // Two rows go in before index 2, so c moves from index 2 to 4 and d from 3 to 5.
  rows.insert(rows.begin() + 2, 2, Row{"new", 15});
  EXPECT_EQ(ids_of(rows), (std::vector<std::string>{"a", "b", "new", "new", "c", "d"}));
  EXPECT_EQ(&rows[4], c);
  EXPECT_EQ(&rows[5], d);
  // The end is exclusive: indices 1 to 3 go, which are b and both new rows, and c becomes index 1.
  rows.erase(rows.begin() + 1, rows.begin() + 4);
  EXPECT_EQ(ids_of(rows), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(&rows[1], c);
  rows.insert(rows.begin(), Row{"first", -5});
  EXPECT_EQ(&rows[2], c);
  // Read as a sorted range.
  const auto at = std::lower_bound(rows.begin(), rows.end(), 20,
                                   [](const Row& row, int start) { return row.start < start; });
  // The starts are now -5, 0, 20, 30, so the first one not below 20 is c's, at index 2.
  EXPECT_EQ(&*at, c);
  EXPECT_EQ(at - rows.begin(), 2);
}

TEST(BoxedRows, ACopyIsItsOwnRows) {
  BoxedRows<Row> rows{{"a", 0}, {"b", 10}};
  BoxedRows<Row> copy = rows;
  EXPECT_EQ(copy, rows);
  // Equal lists at different addresses: the comparison above looked at the rows, not at where they
  // are.
  EXPECT_NE(&copy[0], &rows[0]);
  copy[1].start = 11;
  EXPECT_EQ(rows[1].start, 10);
  EXPECT_FALSE(copy == rows);
  // Assigning over a list that already has rows must replace them: the 11 becomes 10 again.
  copy = rows;
  EXPECT_EQ(copy, rows);
  copy.push_back({"c", 20});
  EXPECT_FALSE(copy == rows);
  BoxedRows<Row> moved = std::move(copy);
  EXPECT_EQ(ids_of(moved), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace tarvane::ui
