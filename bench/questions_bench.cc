// The referee's questions on 10^3 to 10^5 generated studies (yi, vi, a
// grouping of 10 levels and two moderators), in memory: subgroups, the
// meta-regression, the small-study tests (trim-and-fill, the rank
// correlation, Egger's test), leave-one-out, influence and cumulative
// analyses; and on up to 10^6 studies one step of trim-and-fill's ranks and
// the rank test's Kendall tau. Subgroups, the meta-regression and the
// small-study tests grow near linearly (the time per study stays flat); so
// do leave-one-out, influence and cumulative analyses by DL (running sums)
// and by REML (each step of each refit's Fisher scoring from power series of
// running sums).
//
//   build/bench/questions_bench
//   build/bench/questions_bench --benchmark_filter='Dl|Trim'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "meta/cumulative.h"
#include "meta/design.h"
#include "meta/fit.h"
#include "meta/funnel_regression.h"
#include "meta/influence.h"
#include "meta/leave_one_out.h"
#include "meta/rank_correlation.h"
#include "meta/subgroups.h"
#include "meta/trimfill.h"

namespace {

struct Studies {
  std::vector<double> yi, vi, dose, year;
  std::vector<std::size_t> group;
};

// Effects around 0.3 with a between-study variance of 0.04, within-study
// variances between 0.01 and 0.2, a small-study effect, and moderators.
const Studies& studies(std::size_t k) {
  static std::vector<std::pair<std::size_t, Studies>> cache;
  for (const auto& [size, cached] : cache) {
    if (size == k) return cached;
  }
  Studies s;
  std::uint64_t state = 2025;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double(state >> 11) + 0.5) / 9007199254740992.0;
  };
  for (std::size_t i = 0; i < k; ++i) {
    const double normal =
        std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::acos(-1.0) * uniform());
    const double dose = uniform();
    s.vi.push_back(0.01 + 0.19 * uniform());
    s.yi.push_back(0.3 + 0.2 * dose + 0.5 * std::sqrt(s.vi.back()) +
                   std::sqrt(0.04 + s.vi.back()) * normal);
    s.dose.push_back(dose);
    s.year.push_back(1980 + std::floor(40 * uniform()));
    s.group.push_back(i % 10);
  }
  cache.emplace_back(k, std::move(s));
  return cache.back().second;
}

meta::Fit fitOf(const Studies& s, meta::Method method) {
  meta::FitOptions options;
  options.method = method;
  return meta::fitModel(s.yi, s.vi, nullptr, options);
}

void perStudy(benchmark::State& state) {
  state.counters["per study"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Question>
void run(benchmark::State& state, meta::Method method, Question question) {
  const Studies& s = studies(std::size_t(state.range(0)));
  const meta::Fit fit = fitOf(s, method);
  for (auto _ : state) benchmark::DoNotOptimize(question(s, fit));
  perStudy(state);
}

void BM_SubgroupsReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies& s, const meta::Fit& fit) { return meta::subgroups(fit, s.group, 10).Q; });
}

void BM_MetaRegressionReml(benchmark::State& state) {
  run(state, meta::Method::REML, [](const Studies& s, const meta::Fit& fit) {
    std::vector<meta::Moderator> moderators(2);
    moderators[0].name = "dose";
    moderators[0].numbers = s.dose;
    moderators[1].name = "year";
    moderators[1].numbers = s.year;
    const meta::Design design = meta::buildDesign(moderators, s.yi.size());
    return meta::fitModel(fit.yi, fit.vi, &design.X, true, fit.options).QM;
  });
}

void BM_TrimFillReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::trimfill(fit).k0; });
}

void BM_RankTest(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::ranktest(fit).result.pval; });
}

// The rank sums of one trim-and-fill step (every step ranks all k sorted
// effects about the trimmed estimate) and Kendall's tau of the rank test
// alone, on 10^4 to 10^6 studies.
void BM_PositiveRankSum(benchmark::State& state) {
  std::vector<double> yi = studies(std::size_t(state.range(0))).yi;
  std::sort(yi.begin(), yi.end());
  const double beta = yi[yi.size() / 3];
  for (auto _ : state) benchmark::DoNotOptimize(meta::positiveRankSum(yi, beta));
  perStudy(state);
}

void BM_Kendall(benchmark::State& state) {
  const Studies& s = studies(std::size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(meta::kendall(s.yi, s.vi).tau);
  perStudy(state);
}

void BM_EggerReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::regtest(fit).pval; });
}

void BM_LeaveOneOutDl(benchmark::State& state) {
  run(state, meta::Method::DL,
      [](const Studies&, const meta::Fit& fit) { return meta::leaveOneOut(fit).rows.size(); });
}

void BM_InfluenceDl(benchmark::State& state) {
  run(state, meta::Method::DL,
      [](const Studies&, const meta::Fit& fit) { return meta::influence(fit).rows.size(); });
}

void BM_LeaveOneOutReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::leaveOneOut(fit).rows.size(); });
}

void BM_InfluenceReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::influence(fit).rows.size(); });
}

void BM_CumulativeDl(benchmark::State& state) {
  run(state, meta::Method::DL,
      [](const Studies&, const meta::Fit& fit) { return meta::cumul(fit, {}).rows.size(); });
}

void BM_CumulativeReml(benchmark::State& state) {
  run(state, meta::Method::REML,
      [](const Studies&, const meta::Fit& fit) { return meta::cumul(fit, {}).rows.size(); });
}

}  // namespace

// Near linear: 10^3 to 10^5.
BENCHMARK(BM_SubgroupsReml)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetaRegressionReml)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimFillReml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankTest)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositiveRankSum)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kendall)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EggerReml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaveOneOutDl)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfluenceDl)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CumulativeDl)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaveOneOutReml)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfluenceReml)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CumulativeReml)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
