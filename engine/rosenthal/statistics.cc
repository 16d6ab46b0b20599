// The per-study and pooled statistics of the Rosenthal method. Each reads the
// study's d through rosenthalDi and its correlation through
// rosenthalCorrelation, so that a configuration's replacements take effect.
#include "engine/rosenthal/statistics.h"

#include "engine/hedges_olkin/statistics.h"
#include "engine/memo.h"
#include "engine/per_study.h"
#include "engine/study_table.h"

namespace zelvant::rosenthal {
namespace {

// The weight of study i in the pooled corrected z: n1 + n2 - 3.
Single weight(const Analysis& a, int i) { return sizeSumPlus(a, i, -3.0f); }

// The tanh form of a pooled mean that is evaluated once for the numerator and
// once more for the denominator.
template <typename Mean>
Single tanhFormOf(const Mean& mean) {
  // With a mean of 0.5 this is (2.718 - 1) / (2.718 + 1), about 0.462. A mean above roughly 44
  // overflows in exp and ends the run, although the quotient itself would be close to 1.
  const Single numerator = exp(mean() * 2.0f) - 1.0f;
  const Single denominator = exp(mean() * 2.0f) + 1.0f;
  return numerator / denominator;
}

// Σ zi, summed i = 1..k from 0.
Single sumZi(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int i = 1; i <= k; ++i) total = total + zi(a, i);
  return total;
}

// Σ(w_i * zrc2i) and Σ w_i, accumulated in one loop.
struct WeightedSums {
  Single weighted;
  Single weights;
};
// Declared ahead so that Zrc2 and Z can share it; the definition is in the unnamed namespace at
// the end.
WeightedSums weightedZrc2(const Analysis& a);

}  // namespace

Single n(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  const Single size2 = cellOf(a, i, Column::n2);
  return size1 * size2 / (size1 + size2);
}

// Keeps the sign of d. With n1 = n2 = 10 and d = 1 the result is 1 / sqrt(0.2), about 2.236; a
// group size of 0 ends the run with divisionByZero.
Single ti(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::ti, i, [&] {
    const Single d = rosenthalDi(a, i);
    const Single first = 1.0f / cellOf(a, i, Column::n1);
    const Single second = 1.0f / cellOf(a, i, Column::n2);
    return d / sqrt(first + second);
  });
}

// Squaring t drops its sign, so the result is not negative. For t = 2.236 and df = 18 the first
// root is about 2.101 and the second about 0.986, giving 2.071. Two subjects in all make df 0 and
// end the run with divisionByZero.
Single zi(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::zi, i, [&] {
    const Single t = ti(a, i);
    const Single df = sizeSumPlus(a, i, -2.0f);
    const Single spread = sqrt(df * log(t * t / df + 1.0f));
    return spread * sqrt(1.0f - 0.5f / df);
  });
}

// A correlation of 0.5 gives half the log of 3, about 0.549. A correlation of exactly 1 ends the
// run with divisionByZero, and one beyond 1 or at -1 with illegalFunctionCall.
Single zri(const Analysis& a, int i) {
  const Single correlation = rosenthalCorrelation(a, i);
  const Single quotient = (correlation + 1.0f) / (1.0f - correlation);
  return Single(0.5f) * log(quotient);
}

Single zrc1i(const Analysis& a, int i) {
  const Single z = zri(a, i);
  const Single correlation = rosenthalCorrelation(a, i);
  return z - correlation / (sizeSumPlus(a, i, -1.0f) * 2.0f);
}

Single rc1i(const Analysis& a, int i) { return tanhForm(zrc1i(a, i)); }

Single zrc2i(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::zrc2i, i, [&] {
    const Single z = zri(a, i);
    const Single corrected = rc1i(a, i);
    return z - corrected / (sizeSumPlus(a, i, -1.0f) * 2.0f);
  });
}

Single rc2i(const Analysis& a, int i) { return tanhForm(zrc2i(a, i)); }

Single tanhForm(Single x) {
  const Single numerator = exp(x * 2.0f) - 1.0f;
  const Single denominator = exp(x * 2.0f) + 1.0f;
  return numerator / denominator;
}

// Studies with z of 0.5 and 0.2 and weights 17 and 37 give 15.9 / 54, about 0.294. A study with n1
// + n2 = 3 has weight 0 and does not count; if the weights sum to 0 the run ends with
// divisionByZero.
Single Zrc2(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::rosenthalZrc2, [&] {
    const WeightedSums sums = weightedZrc2(a);
    return sums.weighted / sums.weights;
  });
}

Single r(const Analysis& a) {
  return tanhFormOf([&] { return Zrc2(a); });
}

Single meanZ(const Analysis& a, int selector) {
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  Single total = 0.0f;
  const int k = a.k();
  for (int i = 1; i <= k; ++i) {
    if (selector == 1) {
      total = total + zrc2i(a, i);
    } else {
      const Single size1 = cellOf(a, i, Column::n1);
      total = total + size1 * zrc2i(a, i);
    }
  }
  // The divisor for B is the stored sumN1, not a sum taken again from the cells. Once the sum line
  // is printed it is the rounded total.
  return total / (selector == 1 ? Single(a.studyCount) : Single(a.sumN1));
}

Single meanR(const Analysis& a, int selector) {
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  return tanhFormOf([&] { return meanZ(a, selector); });
}

// The two results are complementary: r = 0.3 gives 0.35 for selector 1 and 0.65 for selector 2.
Single upDown(const Analysis& a, int selector) {
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  if (selector == 1) return 0.5f - r(a) / 2.0f;
  return r(a) / 2.0f + 0.5f;
}

// Selectors 1 and 2 work from the sum of zi: a sum of 23.3 over 10 studies gives 10 * 10 - 10 = 90
// for selector 1. Selectors 3 and 4 use d+ instead: 0.5 over 10 studies gives 15 and 0. The result
// is not clamped, so a d+ of 0.1 gives -5 for selector 3.
Single Nfs(const Analysis& a, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 1);
  const Single k = a.studyCount;
  switch (selector) {
    case 1: {
      const Single quotient = sumZi(a) / 2.33f;
      return quotient * quotient - k;
    }
    case 2: {
      const Single quotient = sumZi(a) / 1.645f;
      return quotient * quotient - k;
    }
    case 3:
      return (hedges_olkin::dPlus(a) + -0.2f) * k / 0.2f;
    default:
      return (hedges_olkin::dPlus(a) + -0.5f) * k / 0.5f;
  }
}

// Shares its sums with Zrc2 but divides by the root of the weights: 15.9 / sqrt(54) is about 2.16.
// A negative sum of weights ends the run with illegalFunctionCall.
Single Z(const Analysis& a) {
  const WeightedSums sums = weightedZrc2(a);
  return sums.weighted / sqrt(sums.weights);
}

Single xSquared(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int i = 1; i <= k; ++i) {
    const Single w = weight(a, i);
    const Single z = zrc2i(a, i);
    const Single deviation = z - Zrc2(a);
    // The deviation is squared before it is weighted. Every operation rounds to single, so another
    // grouping could change the last digit.
    total = total + w * (deviation * deviation);
  }
  return total;
}

// Unlike zi, ti keeps its sign, so studies of opposite direction offset each other here. A study
// with n1 + n2 = 20 adds 16 / 18 to the sum under the root; one with n1 + n2 = 2 ends the run with
// divisionByZero.
Single Zt(const Analysis& a) {
  Single sumT = 0.0f;
  Single sumQuotient = 0.0f;
  const int k = a.k();
  for (int i = 1; i <= k; ++i) {
    sumT = sumT + ti(a, i);
    sumQuotient = sumQuotient + sizeSumPlus(a, i, -4.0f) / sizeSumPlus(a, i, -2.0f);
  }
  return sumT / sqrt(sumQuotient);
}

namespace {

WeightedSums weightedZrc2(const Analysis& a) {
  WeightedSums sums{0.0f, 0.0f};
  const int k = a.k();
  for (int i = 1; i <= k; ++i) {
    const Single w = weight(a, i);
    sums.weighted = sums.weighted + w * zrc2i(a, i);
    sums.weights = sums.weights + w;
  }
  return sums;
}

}  // namespace

}  // namespace zelvant::rosenthal
