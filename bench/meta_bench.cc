// The models alone, in memory, on 10^4 to 10^6 generated studies (yi, vi):
// REML as fitModel computes it (the estimate, its tests, Q, I2, H2, the
// checks metafor makes), beside a floor that only runs Fisher scoring of the
// restricted likelihood with one pass over the studies a step, and the
// Q-profile intervals, a meta-regression on two moderators and Mantel-
// Haenszel. Each must grow linearly: the time per study (per study) stays flat
// from 10^4 to 10^6.
//
//   build/bench/meta_bench --benchmark_filter=Fit
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "meta/effects.h"
#include "meta/fit.h"

namespace {

struct Studies {
  std::vector<double> yi, vi;
  Eigen::MatrixXd X;
};

// Effects around 0.3 with a between-study variance of 0.04 and within-study
// variances between 0.01 and 0.2; two moderators, one of them related to yi.
const Studies& studies(std::size_t k) {
  static std::vector<std::pair<std::size_t, Studies>> cache;
  for (const auto& [size, cached] : cache) {
    if (size == k) return cached;
  }
  Studies s;
  s.yi.resize(k);
  s.vi.resize(k);
  s.X.resize(Eigen::Index(k), 3);
  std::uint64_t state = 12345;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double(state >> 11) + 0.5) / 9007199254740992.0;
  };
  for (std::size_t i = 0; i < k; ++i) {
    const double normal =
        std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::acos(-1.0) * uniform());
    const double moderator = uniform();
    s.vi[i] = 0.01 + 0.19 * uniform();
    s.yi[i] = 0.3 + 0.2 * moderator + std::sqrt(0.04 + s.vi[i]) * normal;
    s.X.row(Eigen::Index(i)) << 1, moderator, uniform();
  }
  cache.emplace_back(k, std::move(s));
  return cache.back().second;
}

// The time per study, in seconds (printed as 5.2n for 5.2 ns).
void perStudy(benchmark::State& state) {
  state.counters["per study"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FitReml(benchmark::State& state) {
  const Studies& s = studies(std::size_t(state.range(0)));
  for (auto _ : state) {
    const meta::Fit fit = meta::fitModel(s.yi, s.vi, nullptr, meta::FitOptions{});
    if (!fit.ok()) state.SkipWithError("fit failed");
    benchmark::DoNotOptimize(fit.beta[0]);
  }
  perStudy(state);
}

// Fisher scoring alone: the least any REML of these studies costs.
void BM_FitFloor(benchmark::State& state) {
  const Studies& s = studies(std::size_t(state.range(0)));
  for (auto _ : state) {
    double tau2 = 0, mu = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double w1 = 0, wy = 0, w2 = 0, w3 = 0, w2y = 0, w2yy = 0;
      for (std::size_t i = 0; i < s.yi.size(); ++i) {
        const double w = 1 / (s.vi[i] + tau2), ww = w * w;
        w1 += w;
        wy += w * s.yi[i];
        w2 += ww;
        w3 += ww * w;
        w2y += ww * s.yi[i];
        w2yy += ww * s.yi[i] * s.yi[i];
      }
      mu = wy / w1;
      const double trP = w1 - w2 / w1;
      const double yPPy = w2yy - 2 * mu * w2y + mu * mu * w2;
      const double trPP = w2 - 2 * w3 / w1 + w2 * w2 / (w1 * w1);
      const double next = std::max(0.0, tau2 + (yPPy - trP) / trPP);
      const bool done = std::fabs(next - tau2) < 1e-5;
      tau2 = next;
      if (done) break;
    }
    benchmark::DoNotOptimize(mu);
  }
  perStudy(state);
}

void BM_FitConfint(benchmark::State& state) {
  const Studies& s = studies(std::size_t(state.range(0)));
  const meta::Fit fit = meta::fitModel(s.yi, s.vi, nullptr, meta::FitOptions{});
  for (auto _ : state) {
    const meta::HeterogeneityIntervals ci = meta::confint(fit);
    benchmark::DoNotOptimize(ci.tau2.upper);
  }
  perStudy(state);
}

void BM_FitRemlModerators(benchmark::State& state) {
  const Studies& s = studies(std::size_t(state.range(0)));
  for (auto _ : state) {
    const meta::Fit fit = meta::fitModel(s.yi, s.vi, &s.X, meta::FitOptions{});
    if (!fit.ok()) state.SkipWithError("fit failed");
    benchmark::DoNotOptimize(fit.beta[1]);
  }
  perStudy(state);
}

void BM_FitMantelHaenszel(benchmark::State& state) {
  const std::size_t k = std::size_t(state.range(0));
  meta::StudyData data;
  for (std::size_t i = 0; i < k; ++i) {
    data.ai.push_back(double(i % 7));
    data.bi.push_back(double(40 + i % 11));
    data.ci.push_back(double(2 + i % 5));
    data.di.push_back(double(38 + i % 13));
  }
  for (auto _ : state) {
    const meta::Fit fit = meta::fitMantelHaenszel(data, meta::Measure::OR, meta::FitOptions{});
    benchmark::DoNotOptimize(fit.beta[0]);
  }
  perStudy(state);
}

}  // namespace

BENCHMARK(BM_FitReml)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitConfint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitRemlModerators)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitMantelHaenszel)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
