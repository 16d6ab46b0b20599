/*
 * Translates effect measures to and from their text names and takes values from the analysis scale
 * back to the natural one. Both name directions read kNames, and isRatio() decides for
 * hasTransform() and transform() alike.
 */
#include "meta/measure.h"

#include <array>
#include <cmath>
#include <utility>

namespace meta {
namespace {

// A measure without an entry here cannot be parsed, and name() reports it as GEN.
constexpr std::array<std::pair<Measure, std::string_view>, 13> kNames{{
    {Measure::OR, "OR"},
    {Measure::RR, "RR"},
    {Measure::RD, "RD"},
    {Measure::PETO, "PETO"},
    {Measure::MD, "MD"},
    {Measure::SMD, "SMD"},
    {Measure::ROM, "ROM"},
    {Measure::ZCOR, "ZCOR"},
    {Measure::COR, "COR"},
    {Measure::PLO, "PLO"},
    {Measure::PR, "PR"},
    {Measure::IRR, "IRR"},
    {Measure::GEN, "GEN"},
}};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the match does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view name(Measure measure) {
  for (const auto& [value, text] : kNames) {
    if (value == measure) return text;
  }
  return "GEN";
}

std::optional<Measure> parseMeasure(std::string_view text) {
  for (const auto& [value, known] : kNames) {
    if (equalIgnoringCase(text, known)) return value;
  }
  return std::nullopt;
}

bool isRatio(Measure measure) {
  switch (measure) {
    case Measure::OR:
    case Measure::RR:
    case Measure::ROM:
    case Measure::IRR:
    case Measure::PETO:
      return true;
    default:
      return false;
  }
}

bool hasTransform(Measure measure) {
  return isRatio(measure) || measure == Measure::ZCOR || measure == Measure::PLO;
}

// Must cover the same measures as hasTransform(). A value of 0 becomes 1 for a ratio, 0 for ZCOR
// and 0.5 for PLO; other measures pass through unchanged.
double transform(Measure measure, double value) {
  if (isRatio(measure)) return std::exp(value);
  if (measure == Measure::ZCOR) return std::tanh(value);
  if (measure == Measure::PLO) return 1 / (1 + std::exp(-value));
  return value;
}

}  // namespace meta
