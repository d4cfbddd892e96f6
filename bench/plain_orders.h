#pragma once
// The plain baselines of the ordering benchmarks, written as one would without the store:
// ranks of every case from (key, case) pairs sorted with std::sort, and the natural text
// order by std::stable_sort of the case indexes.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/natural_text_order.h"

namespace korvel::bench {

// 0-based ranks of the keys in ascending order: tied keys share the mean of their
// positions when ties are averaged, and take their positions in case order when not.
inline std::vector<double> PlainRanks(const std::vector<double>& keys, bool averageTies) {
  std::vector<std::pair<double, int32_t>> pairs(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) pairs[i] = {keys[i], static_cast<int32_t>(i)};
  std::sort(pairs.begin(), pairs.end());
  std::vector<double> ranks(keys.size());
  for (size_t first = 0; first < pairs.size();) {
    size_t last = first;
    while (last + 1 < pairs.size() && pairs[last + 1].first == pairs[first].first) ++last;
    for (size_t p = first; p <= last; ++p) {
      ranks[static_cast<size_t>(pairs[p].second)] =
          averageTies ? (static_cast<double>(first) + static_cast<double>(last)) / 2
                      : static_cast<double>(p);
    }
    first = last + 1;
  }
  return ranks;
}

// The case indexes in the natural text order, tied items in case order.
inline std::vector<int32_t> PlainNaturalTextOrder(const std::vector<std::string>& items) {
  std::vector<int32_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  auto bytes = [&items](int32_t i) {
    const std::string& item = items[static_cast<size_t>(i)];
    return std::span(reinterpret_cast<const uint8_t*>(item.data()), item.size());
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return NaturalTextLess(bytes(a), bytes(b)); });
  return order;
}

}  // namespace korvel::bench
