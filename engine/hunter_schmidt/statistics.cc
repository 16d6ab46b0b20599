// The Hunter & Schmidt statistics. The study's correlation is read through
// hunterSchmidtCorrelation (the form hunterSchmidtForm selects) and its d
// through rosenthalDi. In the defining evaluation a pooled value used inside
// another is computed afresh by every statistic that uses it and for every
// term of a sum; the fast evaluation keeps what engine/memo.h lists.
#include "engine/hunter_schmidt/statistics.h"

#include "engine/memo.h"
#include "engine/per_study.h"
#include "engine/study_table.h"

namespace zelvant::hunter_schmidt {
namespace {

// n1 + n2 - 1 of study i, evaluated as (n2 + -1) + n1.
Single sizeSumLessOne(const Analysis& a, int i) { return sizeSumPlus(a, i, -1.0f); }
// Σn1 + Σn2 of the loader's running totals.
Single totalSize(const Analysis& a) { return Single(a.sumN1) + a.sumN2; }

// The deviation of study i's correlation from the pooled r, squared.
Single squaredDeviation(const Analysis& a, int i) {
  const Single correlation = hunterSchmidtCorrelation(a, i);
  // r is requested for each study, so a sum over squaredDeviation repeats the whole pooling unless
  // the evaluation keeps r.
  const Single deviation = correlation - r(a);
  return deviation * deviation;
}

// (u * u - 1) * v * v + 1, the radicand of rc and of the corrected bounds.
Single correctionTerm(Single u, Single v) { return (u * u - 1.0f) * (v * v) + 1.0f; }

// Anything above 2 gets 2.58, so callers check the selector's range first.
Single boundConstant(int selector) { return selector <= 2 ? Single(1.96f) : Single(2.58f); }

}  // namespace

Single pi(const Analysis& a, int i) {
  const Single size1 = cellOf(a, i, Column::n1);
  return size1 / (size1 + cellOf(a, i, Column::n2));
}

Single qi(const Analysis& a, int i) { return 1.0f - pi(a, i); }

Single ai(const Analysis& a, int i) {
  const Single q = qi(a, i);
  const Single p = pi(a, i);
  // Equal groups give sqrt(0.25 / 0.25) = 1, the smallest possible value; a 30 to 10 split gives
  // sqrt(0.25 / 0.1875), about 1.155. An empty group makes the divisor zero.
  return sqrt(0.25f / (q * p));
}

Single hunterSchmidtErrorVariance(const Analysis& a, int i) {
  return reuseOrCompute(a, StudyValue::hunterSchmidtErrorVariance, i, [&] {
    const Single correlation = hunterSchmidtCorrelation(a, i);
    const Single complement = 1.0f - correlation * correlation;
    // A correlation of 0.5 in a study of 26 gives 0.75 * 0.75 / 25 = 0.0225. A study must have
    // more than one subject in total.
    return complement * complement / sizeSumLessOne(a, i);
  });
}

// The mean correlation weighted by study size, in the form currently selected. Sizes 40 and 60
// with correlations 0.2 and 0.4 give (8 + 24) / 100 = 0.32. The divisor is the running total, so
// it must match the cells summed here.
Single r(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::hunterSchmidtR, [&] {
    const Single total = sumOverStudies(a, StudySum::hunterSchmidtSizeWeightedR, [&](int j) {
      const Single size = sizeSum(a, j);
      return size * hunterSchmidtCorrelation(a, j);
    });
    return total / totalSize(a);
  });
}

// Returns a variance, not a standard deviation; z takes the root itself. For the example of r it
// is (40 * 0.0144 + 60 * 0.0064) / 100 = 0.0096.
Single sigmaR(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::hunterSchmidtSigmaR, [&] {
    Single total = 0.0f;
    const int k = a.k();
    for (int j = 1; j <= k; ++j) {
      const Single size = sizeSum(a, j);
      total = total + size * squaredDeviation(a, j);
    }
    return total / totalSize(a);
  });
}

// Averages the studies' error variances with the same size weights as r, which lets sigmaPSquared
// subtract the result from sigmaR.
Single sigmaESquared(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::hunterSchmidtSigmaESquared, [&] {
    const Single total = sumOverStudies(a, StudySum::hunterSchmidtSizeWeightedVariance, [&](int j) {
      const Single size = sizeSum(a, j);
      return size * hunterSchmidtErrorVariance(a, j);
    });
    return total / totalSize(a);
  });
}

Single sigmaPSquared(const Analysis& a) {
  const Single observed = sigmaR(a);
  // The difference is not floored: when sampling error exceeds the observed spread, as with 0.0096
  // - 0.0225, the result is negative.
  return observed - sigmaESquared(a);
}

Single z(const Analysis& a) {
  const Single pooled = r(a);
  return pooled / sqrt(sigmaR(a));
}

Single xSquared(const Analysis& a) {
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    // Deviations are weighted by n - 1 here, while the r they are measured from is weighted by n.
    const Single size = sizeSumLessOne(a, j);
    total = total + size * squaredDeviation(a, j);
  }
  const Single pooled = r(a);
  const Single complement = 1.0f - pooled * pooled;
  return total / (complement * complement);
}

Single mean(const Analysis& a, int selector) {
  // selectorFault ends the program, so the code below can treat any selector but 1 as 2. The other
  // selector checks in this file work the same way.
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  Single total = 0.0f;
  const int k = a.k();
  for (int j = 1; j <= k; ++j) {
    if (selector == 1) {
      total = total + hunterSchmidtCorrelation(a, j);
    } else {
      const Single size = cellOf(a, j, Column::n1);
      total = total + size * hunterSchmidtCorrelation(a, j);
    }
  }
  return selector == 1 ? total / a.studyCount : total / a.sumN1;
}

Single fisherZ(const Analysis& a, int selector) {
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  const Single v = selector == 1 ? r(a) : rc(a);
  const Single quotient = (v + 1.0f) / (1.0f - v);
  // This is the inverse hyperbolic tangent: v = 0.5 gives ln(3) / 2, about 0.549. v must lie
  // strictly between -1 and 1, since 1 makes the divisor zero and -1 the logarithm's argument.
  return log(quotient) * 0.5f;
}

namespace {

// Σ((n - 1) * sd * sd) / (Σn - k) of group 1 or 2.
Single pooledVariance(const Analysis& a, int selector) {
  // Size column, sd column and sum id must all name the same group.
  const Column sizeColumn = selector == 1 ? Column::n1 : Column::n2;
  const Column sdColumn = selector == 1 ? Column::s1 : Column::s2;
  const StudySum id =
      selector == 1 ? StudySum::group1SquaredDeviations : StudySum::group2SquaredDeviations;
  const Single total = sumOverStudies(a, id, [&](int j) {
    const Single sd = cellOf(a, j, sdColumn);
    return (cellOf(a, j, sizeColumn) - 1.0f) * (sd * sd);
  });
  const Single sizes = selector == 1 ? a.sumN1 : a.sumN2;
  // Each study gives up one degree of freedom. Sizes 10 and 20 with sds 2 and 3 give (36 + 171) /
  // 28, about 7.39.
  return total / (sizes - a.studyCount);
}

}  // namespace

Single spool(const Analysis& a, int selector) {
  if (selector < 1 || selector > 2) selectorFault(a, 1);
  const PooledValue id = selector == 1 ? PooledValue::spool1 : PooledValue::spool2;
  return reuseOrCompute(a, id, [&] { return pooledVariance(a, selector); });
}

// The ratio of group 1's pooled sd to group 2's. A value of 1 turns correctionTerm into 1, and rc
// then equals r.
Single sdRatio(const Analysis& a) {
  const Single first = sqrt(spool(a, 1));
  return first / sqrt(spool(a, 2));
}

Single rc(const Analysis& a) {
  return reuseOrCompute(a, PooledValue::hunterSchmidtRc, [&] {
    const Single u = sdRatio(a);
    const Single pooled = r(a);
    // With u = 2 and r = 0.5 the radicand is 3 * 0.25 + 1 = 1.75, and the result 2 / 1.323 * 0.5
    // is about 0.756.
    return u / sqrt(correctionTerm(u, pooled)) * pooled;
  });
}

Single restrictionFactor(const Analysis& a) {
  const Single u = sdRatio(a);
  const Single pooled = r(a);
  return 1.0f / correctionTerm(u, pooled);
}

Single correctionRatio(const Analysis& a) {
  const Single corrected = rc(a);
  // r must not be zero, although rc itself accepts that value.
  return corrected / r(a);
}

Single sigmaEcSquared(const Analysis& a) {
  const Single ratio = correctionRatio(a);
  const Single factor = restrictionFactor(a);
  return ratio * ratio * (factor * factor);
}

// Bounds around the uncorrected r. With r = 0.32 and an error variance of 0.0225 the root is 0.15,
// so selectors 1 and 2 give 0.026 and 0.614.
Single c8(const Analysis& a, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 1);
  const Single x = boundConstant(selector);
  if (selector % 2 == 1) {
    const Single pooled = r(a);
    return pooled - sqrt(sigmaESquared(a)) * x;
  }
  const Single sigma = sqrt(sigmaESquared(a));
  return sigma * x + r(a);
}

Single c15(const Analysis& a, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 1);
  const Single x = boundConstant(selector);
  Single pooled = 0.0f;
  Single bound = 0.0f;
  if (selector % 2 == 1) {
    pooled = r(a);
    bound = pooled - sqrt(sigmaESquared(a)) * x;
  } else {
    const Single sigma = sqrt(sigmaESquared(a));
    pooled = r(a);
    bound = sigma * x + pooled;
  }
  const Single u = sdRatio(a);
  // The radicand uses r, not the bound, so both bounds of a pair are scaled by the same factor and
  // stay centred on rc. With u = 1 the result equals that of c8.
  return bound / sqrt(correctionTerm(u, pooled)) * u;
}

Single c16(const Analysis& a, int selector) {
  if (selector < 1 || selector > 4) selectorFault(a, 1);
  const Single x = boundConstant(selector);
  Single corrected = 0.0f;
  Single bound = 0.0f;
  // As in c15, odd selectors take the lower side and even ones the upper, and both branches must
  // set corrected because the radicand below reads it.
  if (selector % 2 == 1) {
    corrected = rc(a);
    bound = corrected - sqrt(sigmaEcSquared(a)) * x;
  } else {
    const Single sigma = sqrt(sigmaEcSquared(a));
    corrected = rc(a);
    bound = sigma * x + corrected;
  }
  const Single u = sdRatio(a);
  return bound / sqrt(correctionTerm(u, corrected)) * u;
}

}  // namespace zelvant::hunter_schmidt
