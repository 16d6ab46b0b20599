// The models, named as R's metafor names them (method= of rma, and rma.mh
// and rma.peto as MH and PETO).
#pragma once

#include <optional>
#include <string_view>

namespace meta {

enum class Method {
  FE,    // common (fixed) effect, inverse-variance weights
  DL,    // DerSimonian-Laird
  REML,  // restricted maximum likelihood (the default)
  ML,    // maximum likelihood
  PM,    // Paule-Mandel
  HS,    // Hunter-Schmidt
  SJ,    // Sidik-Jonkman
  HE,    // Hedges (method of moments)
  EB,    // empirical Bayes (Morris)
  MH,    // Mantel-Haenszel (OR, RR, RD from 2x2 counts)
  PETO,  // Peto's method (the PETO measure from 2x2 counts)
};

// "REML", "MH", ...
std::string_view name(Method method);
// Case-insensitive; nullopt for an unknown name.
std::optional<Method> parseMethod(std::string_view text);
// Whether the model estimates a between-study variance tau2 (all but FE, MH
// and PETO).
bool isRandomEffects(Method method);

}  // namespace meta
