/*
 * Chooses the ends, ticks and labels of linear and logarithmic axes, and estimates text widths so
 * that a string can be cut to fit. The linear scale repackages what chooseAxis returns. The
 * logarithmic one takes natural logarithms, finds their range, lays 1-2-5 candidates around it and
 * makes the outermost ticks it keeps the axis ends. The text functions walk UTF-8 code points with
 * rough widths per character and consult no font.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/axis_scale.h"
#include "draw/figures.h"
#include "text/utf8.h"

namespace draw {
namespace {

// The text of m * 10^e for m in 1, 2, 5: "0.05", "2", "500".
std::string decadeText(int mantissa, int exponent) {
  std::string digits = std::to_string(mantissa);
  if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
  // Reached only for exponents of -1 and below, so the count of zeros cannot go negative: 5 and -2
  // give one zero, "0.05".
  return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

// The range [lo, hi] over core and reach, as chooseAxis takes it in.
void range(std::span<const double> core, std::span<const double> reach, double& lo, double& hi) {
  // The range starts inverted so that the first finite value sets both ends. If it is still
  // infinite after the loop, core had no finite value and 0 is used.
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (double v : core) {
    if (!std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (!std::isfinite(lo)) lo = hi = 0.0;
  const double coreWidth = hi - lo;
  // Reach may widen the range by at most one core width on each side. Core 1 to 3 with reach -10
  // to 4 gives a margin of 2 and the range -1 to 4.
  const double margin = coreWidth > 0.0 ? coreWidth : std::max(1.0, std::fabs(lo));
  double reachLo = lo;
  double reachHi = hi;
  for (double v : reach) {
    if (!std::isfinite(v)) continue;
    reachLo = std::min(reachLo, v);
    reachHi = std::max(reachHi, v);
  }
  lo = std::max(reachLo, lo - margin);
  hi = std::min(reachHi, hi + margin);
  // A range of zero width is opened around its value: 4 becomes 2 to 6, and 0 becomes -0.25 to
  // 0.25.
  if (!(hi > lo)) {
    const double half = std::max(0.5, std::fabs(lo)) / 2.0;
    lo -= half;
    hi += half;
  }
}

}  // namespace

Scale linearScale(std::span<const double> core, std::span<const double> reach) {
  const AxisScale axis = chooseAxis(core, reach);
  Scale scale;
  scale.low = axis.low;
  scale.high = axis.high;
  scale.ticks = axis.ticks;
  // One label per tick in the same order, since the drawing code reads both lists with one index.
  for (double tick : axis.ticks) scale.labels.push_back(axis.tickLabel(tick));
  return scale;
}

Scale logScale(std::span<const double> logCore, std::span<const double> logReach) {
  double lo = 0.0;
  double hi = 0.0;
  range(logCore, logReach, lo, hi);
  // Beyond 10^±300 no ratio is drawn.
  lo = std::max(lo, -690.0);
  hi = std::min(hi, 690.0);
  // The candidates m * 10^e around the range, in increasing order.
  struct Tick {
    double value;  // log
    int mantissa, exponent;
  };
  // The spare decade on each side supplies candidates outside the range for the axis to end on.
  const int eLow = static_cast<int>(std::floor(lo / std::log(10.0))) - 1;
  const int eHigh = static_cast<int>(std::ceil(hi / std::log(10.0))) + 1;
  std::vector<Tick> all;
  for (int e = eLow; e <= eHigh; ++e) {
    for (int m : {1, 2, 5}) {
      all.push_back({std::log(static_cast<double>(m)) + e * std::log(10.0), m, e});
    }
  }
  // The widest tick step that still gives at least 3 ticks across the
  // range: 1-2-5 in each decade, else the powers of ten, else every other
  // power, ... The axis ends at the candidates just outside the range.
  const double decades = (hi - lo) / std::log(10.0);
  std::vector<Tick> chosen;
  if (decades <= 3.0) {
    chosen = all;
  } else {
    // A range of 20 decades gives 3, so every third power of ten is kept, counted from 10^0.
    const int every = std::max(1, static_cast<int>(std::ceil(decades / 7.0)));
    for (const Tick& t : all) {
      if (t.mantissa == 1 && ((t.exponent % every) + every) % every == 0) chosen.push_back(t);
    }
  }
  // For ratios 0.3 to 4, first stops at 0.2 and last at 5, giving the ticks 0.2, 0.5, 1, 2, 5. The
  // tolerance lets a limit that equals a candidate up to rounding end the axis there.
  std::size_t first = 0;
  while (first + 1 < chosen.size() && chosen[first + 1].value <= lo + 1e-12) ++first;
  std::size_t last = chosen.size() - 1;
  while (last > 0 && chosen[last - 1].value >= hi - 1e-12) --last;
  // Widens to three ticks, low side first: 1.1 to 1.9 finds only 1 and 2, so 0.5 is added.
  while (last - first < 2 && (first > 0 || last + 1 < chosen.size())) {
    if (first > 0) --first;
    if (last - first < 2 && last + 1 < chosen.size()) ++last;
  }
  Scale scale;
  scale.logarithmic = true;
  scale.low = chosen[first].value;
  scale.high = chosen[last].value;
  for (std::size_t i = first; i <= last; ++i) {
    scale.ticks.push_back(chosen[i].value);
    scale.labels.push_back(decadeText(chosen[i].mantissa, chosen[i].exponent));
  }
  return scale;
}

namespace {

bool wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// The advance of one code point in units of the font size.
double advance(char32_t c) {
  if (wide(c)) return 1.0;
  if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' || c == '|' ||
      c == ':' || c == ';' || c == '!')
    return 0.28;
  // M and W must be tested before the general range of capitals, which would make them narrower.
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W') return 0.85;
  if (c >= 'A' && c <= 'Z') return 0.66;
  return 0.52;
}

}  // namespace

double textWidth(std::string_view text, double fontSize) {
  std::string_view s = text;
  double width = 0.0;
  while (!s.empty()) {
    char32_t c = 0xFFFD;
    std::size_t n = text::wellFormedLength(s, c);
    // Length 0 marks malformed input. Consuming one byte as a replacement character keeps the loop
    // moving.
    if (n == 0) {
      n = 1;
      c = 0xFFFD;
    }
    width += advance(c);
    s.remove_prefix(n);
  }
  return width * fontSize;
}

std::string fitText(std::string_view text, double width, double fontSize) {
  const std::string_view s = text;
  if (textWidth(s, fontSize) <= width) return std::string(s);
  // Room for the ellipsis is set aside first. At size 10 and width 20, "abcdef" has 14.8 left,
  // enough for two letters of 5.2, so the result is "ab" and the ellipsis. A width too small for
  // even that yields the ellipsis alone.
  const double room = width - advance(0x2026) * fontSize;
  double used = 0.0;
  std::size_t end = 0;
  std::string_view rest = s;
  while (!rest.empty()) {
    char32_t c = 0xFFFD;
    std::size_t n = text::wellFormedLength(rest, c);
    if (n == 0) n = 1;
    // A well-formed single byte is below 0x80, so a higher one is malformed and gets the same
    // width as in textWidth.
    const double w =
        advance(n == 1 && static_cast<unsigned char>(rest[0]) >= 0x80 ? 0xFFFD : c) * fontSize;
    if (used + w > room) break;
    used += w;
    end += n;
    rest.remove_prefix(n);
  }
  return std::string(s.substr(0, end)) + "\u2026";
}

}  // namespace draw
