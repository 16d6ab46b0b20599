// Single: the checked single-precision number of every statistic.
//
// Each arithmetic operation rounds its result to IEEE single precision (the
// build turns off contraction and fast-math) and checks it:
//   - a division by zero (0 / 0 included) ends the run with divisionByZero;
//   - a result beyond the single range ends it with overflow;
//   - sqrt of a negative value and log of a value that is not positive end it
//     with illegalFunctionCall.
// sqrt, log and exp are computed in double from the single argument and
// rounded to single once, so results do not depend on a library's float
// variants. Operators associate as C++ does: a * b / c is (a * b) / c.
// A square is written x * x, never with a power function.
#ifndef ZELVANT_ENGINE_SINGLE_H_
#define ZELVANT_ENGINE_SINGLE_H_

#include <cfloat>
#include <cmath>

#include "engine/run_time_error.h"

static_assert(FLT_EVAL_METHOD == 0, "float operations must round to float");

namespace zelvant {

class Single {
 public:
  constexpr Single() = default;
  // Implicit from float, so that constants read as in the formulas: x * 2.0f.
  constexpr Single(float value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  constexpr float value() const { return value_; }

  friend Single operator+(Single a, Single b) { return checked(a.value_ + b.value_); }
  friend Single operator-(Single a, Single b) { return checked(a.value_ - b.value_); }
  friend Single operator*(Single a, Single b) { return checked(a.value_ * b.value_); }
  friend Single operator/(Single a, Single b) {
    if (b.value_ == 0.0f) endRun(RunTimeError::divisionByZero);
    return checked(a.value_ / b.value_);
  }
  friend Single operator-(Single a) { return Single(-a.value_); }

  Single& operator+=(Single b) { return *this = *this + b; }
  Single& operator-=(Single b) { return *this = *this - b; }

  friend bool operator==(Single a, Single b) { return a.value_ == b.value_; }
  friend bool operator<(Single a, Single b) { return a.value_ < b.value_; }
  friend bool operator>(Single a, Single b) { return a.value_ > b.value_; }
  friend bool operator<=(Single a, Single b) { return a.value_ <= b.value_; }
  friend bool operator>=(Single a, Single b) { return a.value_ >= b.value_; }

 private:
  static Single checked(float result) {
    if (std::isinf(result)) endRun(RunTimeError::overflow);
    return Single(result);
  }

  float value_ = 0.0f;
};

inline Single sqrt(Single x) {
  if (x.value() < 0.0f) endRun(RunTimeError::illegalFunctionCall);
  return Single(static_cast<float>(std::sqrt(static_cast<double>(x.value()))));
}

// Natural logarithm.
inline Single log(Single x) {
  if (!(x.value() > 0.0f)) endRun(RunTimeError::illegalFunctionCall);
  return Single(static_cast<float>(std::log(static_cast<double>(x.value()))));
}

inline Single exp(Single x) {
  const double result = std::exp(static_cast<double>(x.value()));
  if (result > static_cast<double>(FLT_MAX)) endRun(RunTimeError::overflow);
  const float rounded = static_cast<float>(result);
  if (std::isinf(rounded)) endRun(RunTimeError::overflow);
  return Single(rounded);
}

inline Single abs(Single x) { return Single(std::fabs(x.value())); }

}  // namespace zelvant

#endif  // ZELVANT_ENGINE_SINGLE_H_
