// The effect-size measures, named as R's metafor names them.
#pragma once

#include <optional>
#include <string_view>

namespace meta {

enum class Measure {
  OR,    // log odds ratio (2x2 counts)
  RR,    // log risk ratio (2x2 counts)
  RD,    // risk difference (2x2 counts)
  PETO,  // log odds ratio by Peto's one-step method (2x2 counts)
  MD,    // raw mean difference (means, SDs, sizes)
  SMD,   // standardized mean difference, Hedges' g (means, SDs, sizes)
  ROM,   // log ratio of means (means, SDs, sizes)
  ZCOR,  // Fisher's r-to-z transformed correlation (ri, ni)
  COR,   // raw correlation (ri, ni)
  PLO,   // logit of a proportion (xi, ni)
  PR,    // raw proportion (xi, ni)
  IRR,   // log incidence rate ratio (x1i, t1i, x2i, t2i)
  GEN,   // a given effect yi with its variance vi
};

// "OR", "SMD", ...
std::string_view name(Measure measure);
// Case-insensitive; nullopt for an unknown name.
std::optional<Measure> parseMeasure(std::string_view text);
// The measures on the log scale, shown on the natural scale by exp:
// OR, RR, ROM, IRR and PETO.
bool isRatio(Measure measure);
// From the model's scale back to the natural scale: exp for the ratios,
// tanh for ZCOR, the logistic function for PLO, the identity otherwise.
double transform(Measure measure, double value);
// Whether transform is not the identity.
bool hasTransform(Measure measure);

}  // namespace meta
