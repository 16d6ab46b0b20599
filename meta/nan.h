// The value of a statistic that does not exist (writers print null).
#pragma once

#include <limits>

namespace meta {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace meta
