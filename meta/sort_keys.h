// Doubles sorted in linear time: their bits as unsigned integers in the
// order of the numbers, sorted by Boost's spreadsort. For the rank questions
// (trim-and-fill's order of the effects, Kendall's tau). Internal to meta/.
#pragma once

#include <boost/sort/spreadsort/integer_sort.hpp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace meta::detail {

// The bits of x as an unsigned integer that orders as the doubles do: the
// negative numbers below the positive ones, -0 just below +0 (equal to it as
// a double), NaN beyond the infinities. fromSortKey gives x back, bit for bit.
// (std::memcpy: the browser build's library has no std::bit_cast.)
inline std::uint64_t sortKey(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits >> 63 != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

inline double fromSortKey(std::uint64_t key) {
  const std::uint64_t bits = key >> 63 != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Sorts items (each with a std::uint64_t member `key`) by key, those of equal
// keys in no particular order (but the same for the same items).
template <typename Item>
void sortByKey(std::vector<Item>& items) {
  boost::sort::spreadsort::integer_sort(
      items.begin(), items.end(),
      [](const Item& item, unsigned shift) { return item.key >> shift; },
      [](const Item& a, const Item& b) { return a.key < b.key; });
}

}  // namespace meta::detail
