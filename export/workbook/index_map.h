#pragma once
// Rows of a sheet by row number, cells of a row by column: kept in one array in ascending
// order instead of a search tree, because a sheet is filled and written in order, so
// adding at the end and walking in order are all that must be fast. A 65536-row table has
// some 400,000 cells; a tree node for each took most of the time of a save.
#include <algorithm>
#include <utility>
#include <vector>

namespace arvelle::xls::workbook {

template <typename T>
class IndexMap {
 public:
  using value_type = std::pair<int, T>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The element at `index`, made with T's defaults if new. Adding past the last index is
  // the quick case; adding in between moves the ones after. References to elements do not
  // survive the adding of another.
  T& operator[](int index) {
    if (items_.empty() || items_.back().first < index)
      return items_.emplace_back(index, T{}).second;
    const auto at = LowerBound(index);
    if (at != items_.end() && at->first == index) return at->second;
    return items_.emplace(at, index, T{})->second;
  }
  void reserve(std::size_t count) { items_.reserve(count); }

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  auto rbegin() const { return items_.rbegin(); }

 private:
  iterator LowerBound(int index) {
    return std::lower_bound(items_.begin(), items_.end(), index,
                            [](const value_type& item, int i) { return item.first < i; });
  }

  std::vector<value_type> items_;
};

}  // namespace arvelle::xls::workbook
