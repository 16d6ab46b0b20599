/*
 * Converts Method values to and from their short names through one table, kNames, scanned in
 * order, so a new enumerator needs a row there and counts as random-effects unless isRandomEffects
 * excludes it.
 */
#include "meta/method.h"

#include <array>
#include <utility>

namespace meta {
namespace {

constexpr std::array<std::pair<Method, std::string_view>, 11> kNames{{
    {Method::FE, "FE"},
    {Method::DL, "DL"},
    {Method::REML, "REML"},
    {Method::ML, "ML"},
    {Method::PM, "PM"},
    {Method::HS, "HS"},
    {Method::SJ, "SJ"},
    {Method::HE, "HE"},
    {Method::EB, "EB"},
    {Method::MH, "MH"},
    {Method::PETO, "PETO"},
}};

// Folds ASCII letters only, so the match does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string_view name(Method method) {
  for (const auto& [value, text] : kNames) {
    if (value == method) return text;
  }
  // Reached only by a value without a row in kNames.
  return "REML";
}

std::optional<Method> parseMethod(std::string_view text) {
  for (const auto& [value, known] : kNames) {
    if (text.size() != known.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < text.size() && same; ++i) same = lower(text[i]) == lower(known[i]);
    if (same) return value;
  }
  return std::nullopt;
}

bool isRandomEffects(Method method) {
  return method != Method::FE && method != Method::MH && method != Method::PETO;
}

}  // namespace meta
