// The floor of `zelvant analyze FILE --method REML`: read a file of
// "study,yi,vi" lines, parse the two numbers of each, and fit the
// random-effects model by REML with Fisher scoring, one pass over the studies
// a step, to metafor's threshold (a change of tau2 below 1e-5). Nothing is
// checked, nothing else computed: the least any REML of these studies costs.
//   analyze_floor FILE
#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Sums {
  double w = 0, wy = 0, w2 = 0, w3 = 0, w2y = 0, w2yy = 0;
};

Sums sums(const std::vector<double>& yi, const std::vector<double>& vi, double tau2) {
  Sums s;
  for (std::size_t i = 0; i < yi.size(); ++i) {
    const double w = 1 / (vi[i] + tau2);
    const double w2 = w * w;
    s.w += w;
    s.wy += w * yi[i];
    s.w2 += w2;
    s.w3 += w2 * w;
    s.w2y += w2 * yi[i];
    s.w2yy += w2 * yi[i] * yi[i];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: analyze_floor FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> yi, vi;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end && *p != '\n') ++p;  // the header
  while (p < end) {
    ++p;
    while (p < end && *p != ',') ++p;  // the label
    if (p >= end) break;
    double y = 0, v = 0;
    p = fast_float::from_chars(p + 1, end, y).ptr;
    p = fast_float::from_chars(p + 1, end, v).ptr;
    yi.push_back(y);
    vi.push_back(v);
    while (p < end && *p != '\n') ++p;
  }
  // Fisher scoring of the restricted likelihood from tau2 = 0.
  double tau2 = 0;
  Sums s;
  int iterations = 0;
  for (; iterations < 100; ++iterations) {
    s = sums(yi, vi, tau2);
    const double mu = s.wy / s.w;
    const double trP = s.w - s.w2 / s.w;
    const double yPPy = s.w2yy - 2 * mu * s.w2y + mu * mu * s.w2;
    const double trPP = s.w2 - 2 * s.w3 / s.w + s.w2 * s.w2 / (s.w * s.w);
    double next = tau2 + (yPPy - trP) / trPP;
    if (next < 0) next = 0;
    const bool done = std::fabs(next - tau2) < 1e-5;
    tau2 = next;
    if (done) break;
  }
  s = sums(yi, vi, tau2);
  std::printf("k %zu estimate %.10g se %.10g tau2 %.10g iterations %d\n", yi.size(), s.wy / s.w,
              std::sqrt(1 / s.w), tau2, iterations + 1);
  return 0;
}
