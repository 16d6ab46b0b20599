#include "meta/weighted_model.h"

#include <Eigen/Cholesky>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace meta::detail {

WeightedModel::WeightedModel(std::span<const double> y, std::span<const double> vi,
                             const Eigen::MatrixXd* X)
    : y_(y), vi_(vi), X_(X) {
  double sum = 0;
  for (double value : y) sum += value;
  mean_ = y.empty() ? 0 : sum / double(y.size());
}

WeightedModel::WeightedModel(std::span<const double> y, std::span<const double> vi,
                             const Eigen::MatrixXd* X, double sumY)
    : y_(y), vi_(vi), X_(X), mean_(y.empty() ? 0 : sumY / double(y.size())) {}

namespace {

// Four doubles side by side (the compiler's vector extension: one AVX2
// register, two SSE2 ones, or four plain doubles on a target without
// either), each lane plain IEEE arithmetic.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
constexpr std::size_t kLanes = 4;

// The helpers below must be inlined into the pass (even unoptimized): the
// pass is also built for AVX2 (below), and a call between code built for
// AVX2 and code built without would pass these vectors differently, which
// is the compilers' note about them.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

[[gnu::always_inline]] inline Lanes load(const double* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// A sum from its lanes, always in this order.
[[gnu::always_inline]] inline double total(Lanes lanes) {
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The sums of a weighted pass, in lanes: study i goes into lane i % 4 and a
// sum is added up from its lanes by total(). The lanes are independent
// chains, so a pass runs at the rate of the divisions four (or two) at a
// time rather than at the latency of one addition a study, and the order is
// fixed by the code: every build and every processor gives the same bits.
template <bool withVariances>
struct PassSums {
  Lanes w{}, w2{}, w3{}, wd{}, wdd{}, w2d{}, w2dd{};
  Lanes vw{}, vw2{}, vw3{}, vvw2{}, vvw3{};
  [[gnu::always_inline]] void add(Lanes v, Lanes weight, Lanes d) {
    const Lanes sq = weight * weight;
    w += weight;
    w2 += sq;
    w3 += sq * weight;
    wd += weight * d;
    wdd += weight * d * d;
    w2d += sq * d;
    w2dd += sq * d * d;
    if constexpr (withVariances) {
      vw += v * weight;
      vw2 += v * sq;
      vw3 += v * sq * weight;
      vvw2 += v * v * sq;
      vvw3 += v * v * sq * weight;
    }
  }
};

// The unweighted pass's sums (w = 1), in the same lanes.
template <bool withVariances>
struct UnweightedSums {
  Lanes count{}, d{}, dd{}, v{}, vv{};
  [[gnu::always_inline]] void add(Lanes variances, Lanes centred, Lanes one) {
    count += one;
    d += centred;
    dd += centred * centred;
    if constexpr (withVariances) {
      v += variances;
      vv += variances * variances;
    }
  }
};

// On x86-64 with ELF (Linux) the pass is built twice, for AVX2 and for the
// base instruction set, and the processor picks at load time; the two
// compute the same lanes in the same order.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define ZELVANT_PASS_TARGETS __attribute__((target_clones("avx2", "default")))
#else
#define ZELVANT_PASS_TARGETS
#endif

// One pass: with d_i = y_i - mean, the weighted sums give the weighted mean of
// d and the residual sums by expansion, which centring keeps free of
// cancellation; g_ij = 1 / sum w for every i, j.
template <bool withVariances>
ZELVANT_PASS_TARGETS Projection interceptOnly(std::span<const double> y, std::span<const double> vi,
                                              double center, double tau2, bool unweighted,
                                              bool centred) {
  Projection out;
  const std::size_t k = vi.size();
  double sumW = 0, sumW2 = 0, sumW3 = 0, sumWd = 0, sumWdd = 0, sumW2d = 0, sumW2dd = 0;
  double sumVW = 0, sumVW2 = 0, sumVW3 = 0, sumVVW2 = 0, sumVVW3 = 0;
  const Lanes centers = Lanes{} + center;
  if (unweighted) {
    // With w = 1 each product by a power of w is its other factor exactly,
    // so the sums fall into five, each added in the same lanes and order as
    // the weighted ones: the same bits in a third of the work.
    UnweightedSums<withVariances> sums;
    std::size_t i = 0;
    for (; i + kLanes <= k; i += kLanes) sums.add(load(&vi[i]), load(&y[i]) - centers, Lanes{} + 1);
    for (std::size_t lane = 0; i < k; ++i, ++lane) {
      Lanes v{}, d{}, one{};
      v[lane] = vi[i];
      d[lane] = y[i] - center;
      one[lane] = 1;
      sums.add(v, d, one);
    }
    sumW = sumW2 = sumW3 = total(sums.count);
    sumWd = sumW2d = total(sums.d);
    sumWdd = sumW2dd = total(sums.dd);
    sumVW = sumVW2 = sumVW3 = total(sums.v);
    sumVVW2 = sumVVW3 = total(sums.vv);
  } else {
    PassSums<withVariances> sums;
    const Lanes tau2s = Lanes{} + tau2;
    std::size_t i = 0;
    for (; i + kLanes <= k; i += kLanes) {
      const Lanes v = load(&vi[i]);
      sums.add(v, 1 / (v + tau2s), load(&y[i]) - centers);
    }
    for (std::size_t lane = 0; i < k; ++i, ++lane) {
      Lanes v{}, w{}, d{};
      v[lane] = vi[i];
      w[lane] = 1 / (vi[i] + tau2);
      d[lane] = y[i] - center;
      sums.add(v, w, d);
    }
    sumW = total(sums.w);
    sumW2 = total(sums.w2);
    sumW3 = total(sums.w3);
    sumWd = total(sums.wd);
    sumWdd = total(sums.wdd);
    sumW2d = total(sums.w2d);
    sumW2dd = total(sums.w2dd);
    if constexpr (withVariances) {
      sumVW = total(sums.vw);
      sumVW2 = total(sums.vw2);
      sumVW3 = total(sums.vw3);
      sumVVW2 = total(sums.vvw2);
      sumVVW3 = total(sums.vvw3);
    }
  }
  if (!(sumW > 0) || !std::isfinite(sumW)) return out;
  const double mu = sumWd / sumW;
  const double g = 1 / sumW;
  out.ok = true;
  out.beta = Eigen::VectorXd::Constant(1, centred ? mu : mu + center);
  out.inverse = Eigen::MatrixXd::Constant(1, 1, g);
  out.logDet = std::log(sumW);
  out.sumW = sumW;
  out.sumW2 = sumW2;
  out.rss = std::max(0.0, sumWdd - mu * sumWd);
  out.yPPy = std::max(0.0, sumW2dd - 2 * mu * sumW2d + mu * mu * sumW2);
  out.trP = sumW - sumW2 * g;
  // sum_ij P_ij^2 a_i b_j = sum a b w^2 - 2 g sum a b w^3 + g^2 (sum a w^2)(sum b w^2)
  out.sumPP = sumW2 - 2 * g * sumW3 + g * g * sumW2 * sumW2;
  if constexpr (withVariances) {
    out.trPV = sumVW - sumVW2 * g;
    out.sumPPvv = sumVVW2 - 2 * g * sumVVW3 + g * g * sumVW2 * sumVW2;
    out.sumPPv = sumVW2 - 2 * g * sumVW3 + g * g * sumW2 * sumVW2;
  }
  return out;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

Projection WeightedModel::project(double tau2, bool centred, Sums sums, bool unweighted) const {
  if (X_ == nullptr) {
    return sums == Sums::all ? interceptOnly<true>(y_, vi_, mean_, tau2, unweighted, centred)
                             : interceptOnly<false>(y_, vi_, mean_, tau2, unweighted, centred);
  }
  return general(tau2, centred, sums == Sums::all, unweighted);
}

namespace {

// p x p sums in plain memory: in an array when p is known when compiling
// (P > 0, the loops then unrolled), else in a vector.
template <std::size_t P>
struct Square {
  explicit Square(std::size_t p) : values(p * p, 0.0) {}
  std::vector<double> values;
};
template <std::size_t P>
requires(P > 0) struct Square<P> {
  explicit Square(std::size_t) {}
  std::array<double, P * P> values{};
};

// The moderators' model: plain loops over each study's row of X (its p
// values, column-major at stride k) into p x p sums, the lower triangles
// only; Eigen for the p x p algebra. P is p when known when compiling (the
// same operations in the same order either way), 0 otherwise.
template <std::size_t P>
Projection generalRows(std::span<const double> y_, std::span<const double> vi_,
                       const Eigen::MatrixXd& X, double mean_, double tau2, bool centred,
                       bool withVariances, bool unweighted) {
  Projection out;
  const std::size_t k = std::size_t(X.rows());
  const std::size_t p = P > 0 ? P : std::size_t(X.cols());
  const double* const x = X.data();
  const double shift = centred ? mean_ : 0;
  Square<P> xwx(p), b1(p), bv(p), inverse(p);
  std::vector<double> rowVector(P > 0 ? 0 : p), xwyVector(P > 0 ? 0 : p), betaVector(P > 0 ? 0 : p);
  constexpr std::size_t kFixed = P > 0 ? P : 1;
  std::array<double, kFixed> rowArray{}, xwyArray{}, betaArray{};
  double* const row = P > 0 ? rowArray.data() : rowVector.data();
  double* const xwy = P > 0 ? xwyArray.data() : xwyVector.data();
  double* const beta = P > 0 ? betaArray.data() : betaVector.data();
  double sumW = 0, sumW2 = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double w = unweighted ? 1 : 1 / (vi_[i] + tau2);
    const double wy = w * (y_[i] - shift);
    for (std::size_t a = 0; a < p; ++a) row[a] = x[i + a * k];
    for (std::size_t a = 0; a < p; ++a) {
      const double wx = w * row[a];
      xwy[a] += wy * row[a];
      for (std::size_t b = 0; b <= a; ++b) xwx.values[a * p + b] += wx * row[b];
    }
    sumW += w;
    sumW2 += w * w;
  }
  const auto n = static_cast<Eigen::Index>(p);
  Eigen::MatrixXd xwxMatrix(n, n);
  Eigen::VectorXd xwyVectorE(n);
  for (std::size_t a = 0; a < p; ++a) {
    xwyVectorE[Eigen::Index(a)] = xwy[a];
    for (std::size_t b = 0; b <= a; ++b) {
      xwxMatrix(Eigen::Index(a), Eigen::Index(b)) = xwx.values[a * p + b];
      xwxMatrix(Eigen::Index(b), Eigen::Index(a)) = xwx.values[a * p + b];
    }
  }
  Eigen::LLT<Eigen::MatrixXd> llt(xwxMatrix);
  if (llt.info() != Eigen::Success) return out;
  out.inverse = llt.solve(Eigen::MatrixXd::Identity(Eigen::Index(p), Eigen::Index(p)));
  out.beta = llt.solve(xwyVectorE);
  const Eigen::MatrixXd L = llt.matrixL();
  out.logDet = 2 * L.diagonal().array().log().sum();
  out.sumW = sumW;
  out.sumW2 = sumW2;
  // Second pass: residuals, the hat diagonal g_ii = x_i' A x_i and the p x p
  // sums B1 = sum w^2 x x', Bv = sum v w^2 x x'.
  for (std::size_t a = 0; a < p; ++a) {
    beta[a] = out.beta[Eigen::Index(a)];
    for (std::size_t b = 0; b < p; ++b) {
      inverse.values[a * p + b] = out.inverse(Eigen::Index(a), Eigen::Index(b));
    }
  }
  double rss = 0, yPPy = 0, trP = 0, trPV = 0;
  double sumPP = 0, sumPPvv = 0, sumPPv = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double v = vi_[i];
    const double w = unweighted ? 1 : 1 / (v + tau2);
    const double w2 = w * w;
    for (std::size_t a = 0; a < p; ++a) row[a] = x[i + a * k];
    double fitted = 0, g = 0;
    for (std::size_t a = 0; a < p; ++a) {
      fitted += row[a] * beta[a];
      double inner = 0;
      for (std::size_t b = 0; b < a; ++b) inner += inverse.values[a * p + b] * row[b];
      g += row[a] * (2 * inner + inverse.values[a * p + a] * row[a]);
      for (std::size_t b = 0; b <= a; ++b) {
        const double product = row[a] * row[b];
        b1.values[a * p + b] += w2 * product;
        if (withVariances) bv.values[a * p + b] += v * w2 * product;
      }
    }
    const double r = y_[i] - shift - fitted;
    rss += w * r * r;
    yPPy += w2 * r * r;
    trP += w - w2 * g;
    sumPP += w2 - 2 * w2 * w * g;
    if (withVariances) {
      trPV += v * (w - w2 * g);
      sumPPvv += v * v * (w2 - 2 * w2 * w * g);
      sumPPv += v * (w2 - 2 * w2 * w * g);
    }
  }
  const auto symmetric = [](const Square<P>& lower, std::size_t order) {
    const auto size = static_cast<Eigen::Index>(order);
    Eigen::MatrixXd m(size, size);
    for (std::size_t a = 0; a < order; ++a) {
      for (std::size_t b = 0; b <= a; ++b) {
        m(Eigen::Index(a), Eigen::Index(b)) = lower.values[a * order + b];
        m(Eigen::Index(b), Eigen::Index(a)) = lower.values[a * order + b];
      }
    }
    return m;
  };
  const Eigen::MatrixXd& A = out.inverse;
  const Eigen::MatrixXd ab1 = A * symmetric(b1, p);
  out.ok = true;
  out.rss = rss;
  out.yPPy = yPPy;
  out.trP = trP;
  out.sumPP = sumPP + (ab1 * ab1).trace();
  if (withVariances) {
    const Eigen::MatrixXd abv = A * symmetric(bv, p);
    out.trPV = trPV;
    out.sumPPvv = sumPPvv + (abv * abv).trace();
    out.sumPPv = sumPPv + (ab1 * abv).trace();
  }
  return out;
}

}  // namespace

Projection WeightedModel::general(double tau2, bool centred, bool withVariances,
                                  bool unweighted) const {
  switch (X_->cols()) {
    case 2:
      return generalRows<2>(y_, vi_, *X_, mean_, tau2, centred, withVariances, unweighted);
    case 3:
      return generalRows<3>(y_, vi_, *X_, mean_, tau2, centred, withVariances, unweighted);
    default:
      return generalRows<0>(y_, vi_, *X_, mean_, tau2, centred, withVariances, unweighted);
  }
}

double WeightedModel::residualQ(double tau2, bool centred) const {
  const Projection projection = project(tau2, centred, Sums::scoring);
  return projection.ok ? projection.rss : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace meta::detail
