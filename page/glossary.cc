#include "page/glossary.h"

#include <array>

namespace zelvant::page {
namespace {

// clang-format off
constexpr std::array kExplanations{
  LabelExplanation{"n1", "n1", "Size of group 1 of the study."},
  LabelExplanation{"n2", "n2", "Size of group 2 of the study."},
  LabelExplanation{"sumN1", "n1", "Total of the n1 column."},
  LabelExplanation{"sumN2", "n2", "Total of the n2 column."},
  LabelExplanation{"s", "s", "Pooled standard deviation of the two groups."},
  LabelExplanation{"gi", "gi", "Standardized mean difference (m1 - m2) / s, before the small-sample correction."},
  LabelExplanation{"di", "di", "Standardized mean difference corrected for small-sample bias; the study's effect size."},
  LabelExplanation{"rosenthalDi", "di", "The study's corrected standardized mean difference as the Rosenthal and Hunter & Schmidt methods read it."},
  LabelExplanation{"ri", "ri", "The study's effect size turned into a correlation."},
  LabelExplanation{"zcli", "zcli", "The study's di divided by \u221a2."},
  LabelExplanation{"sigmaDiSquared", "\u03c3di^2", "Sampling variance of di."},
  LabelExplanation{"sqrt(sigmaDiSquared)", "\u03c3di", "Standard error of di, the square root of its variance."},
  LabelExplanation{"diBound(1)", "up<--1.96-->down", "Lower 95 % confidence bound of di, di - 1.96 \u03c3di (printed first, although the heading puts up first)."},
  LabelExplanation{"diBound(2)", "up<--1.96-->down", "Upper 95 % confidence bound of di, di + 1.96 \u03c3di."},
  LabelExplanation{"diBound(3)", "up<--2.58-->down", "Lower 99 % confidence bound of di, di - 2.58 \u03c3di."},
  LabelExplanation{"diBound(4)", "up<--2.58-->down", "Upper 99 % confidence bound of di, di + 2.58 \u03c3di."},
  LabelExplanation{"wi", "wi", "Relative weight of the study in d+ (inverse variance; the weights add up to 1)."},
  LabelExplanation{"di * wi", "diwi", "The study's di times its weight wi."},
  LabelExplanation{"hedges_olkin::sumDiWi", "diwi", "Total of diwi; equals d+ up to rounding."},
  LabelExplanation{"twi", "twi", "Total inverse-variance weight of all other studies."},
  LabelExplanation{"twdi", "twdi", "Weighted total of di over all other studies."},
  LabelExplanation{"twdsi", "twdsi", "Weighted total of di squared over all other studies."},
  LabelExplanation{"Qi", "Qi", "Homogeneity statistic Q of the other studies, with this study left out."},
  LabelExplanation{"dPlusI", "d+(i)", "Pooled d of the other studies, with this study left out."},
  LabelExplanation{"ei", "ei", "Residual: the study's di minus the pooled d of the other studies."},
  LabelExplanation{"sigmaEiSquared", "\u03c3ei^2", "Variance of the residual ei."},
  LabelExplanation{"standardizedEi", "ei", "Standardized residual, ei / \u221a\u03c3ei^2; beyond about \u00b12 the study stands out."},
  LabelExplanation{"hedges_olkin::dPlus", "d+", "Pooled effect size: the inverse-variance weighted mean of di (fixed effect)."},
  LabelExplanation{"hedges_olkin::sigmaDPlusSquared", "\u03c3d+^2", "Sampling variance of d+."},
  LabelExplanation{"hedges_olkin::sigmaDPlus", "\u03c3d+", "Standard error of d+."},
  LabelExplanation{"sqrt(hedges_olkin::sigmaDPlusSquared)", "\u03c3d+", "Standard error of d+."},
  LabelExplanation{"hedges_olkin::Q", "Q", "Homogeneity statistic: a chi-square with k - 1 degrees of freedom; large values mean the studies differ more than sampling error allows."},
  LabelExplanation{"hedges_olkin::Zcl", "Zcl", "d+ divided by \u221a2."},
  LabelExplanation{"hedges_olkin::Z", "Z", "Test of d+ against 0: d+ / \u03c3d+, a normal deviate."},
  LabelExplanation{"hedges_olkin::dPlusBound(1)", "up 1.96 down", "Lower 95 % confidence bound of d+, d+ - 1.96 \u03c3d+."},
  LabelExplanation{"hedges_olkin::dPlusBound(2)", "up 1.96 down", "Upper 95 % confidence bound of d+, d+ + 1.96 \u03c3d+."},
  LabelExplanation{"hedges_olkin::dPlusBound(3)", "up 2.58 down", "Lower 99 % confidence bound of d+, d+ - 2.58 \u03c3d+."},
  LabelExplanation{"hedges_olkin::dPlusBound(4)", "up 2.58 down", "Upper 99 % confidence bound of d+, d+ + 2.58 \u03c3d+."},
  LabelExplanation{"hedges_olkin::rh", "rh", "d+ turned into a correlation with the total group sizes."},
  LabelExplanation{"hedges_olkin::rc", "rc", "d+ turned into a correlation with the shares p and q of the two groups, \u221a(p q) d+."},
  LabelExplanation{"hedges_olkin::meanD(1)", "A", "Plain mean of di."},
  LabelExplanation{"hedges_olkin::meanD(2)", "B", "Mean of di weighted by the study size n1 + n2."},
  LabelExplanation{"hedges_olkin::meanD(3)", "C", "Mean of di weighted by n1."},
  LabelExplanation{"rosenthal::n", "n", "n1 n2 / (n1 + n2)."},
  LabelExplanation{"rosenthal::ti", "ti", "The study's t value from di; keeps the sign of di."},
  LabelExplanation{"rosenthal::zi", "zi", "The study's t value as a normal deviate (never negative)."},
  LabelExplanation{"rosenthalCorrelation(rhi)", "rhi", "The study's correlation from its t value (never negative)."},
  LabelExplanation{"rosenthalCorrelation(rci)", "rci", "The study's correlation \u221a(p q) |di| (never negative)."},
  LabelExplanation{"rosenthal::zri", "zri", "Fisher's z of the study's correlation."},
  LabelExplanation{"rosenthal::zrc1i", "zrc1i", "Fisher's z after the first bias correction."},
  LabelExplanation{"rosenthal::rc1i", "rc1i", "The correlation of zrc1i."},
  LabelExplanation{"rosenthal::zrc2i", "zrc2i", "Fisher's z after the second bias correction."},
  LabelExplanation{"rosenthal::rc2i", "rc2i", "The correlation of zrc2i."},
  LabelExplanation{"rosenthal::Zrc2", "Zrc2", "Pooled Fisher's z: the mean of zrc2i weighted by n1 + n2 - 3."},
  LabelExplanation{"rosenthal::r", "r", "The pooled correlation: Zrc2 turned back into a correlation."},
  LabelExplanation{"rosenthal::meanZ(1)", "A", "Plain mean of zrc2i."},
  LabelExplanation{"rosenthal::meanR(1)", "ra", "The correlation of A."},
  LabelExplanation{"rosenthal::meanZ(2)", "B", "Mean of zrc2i weighted by n1."},
  LabelExplanation{"rosenthal::meanR(2)", "rb", "The correlation of B."},
  LabelExplanation{"rosenthal::upDown(1)", "up", "0.5 - r / 2, one of the two rates of the binomial effect size display."},
  LabelExplanation{"rosenthal::upDown(2)", "down", "0.5 + r / 2, the other rate of the binomial effect size display."},
  LabelExplanation{"rosenthal::Nfs(1)", "Nfs.01", "Fail-safe number: how many unpublished null studies would take the combined zi below p = .01 (one-sided); negative when it is not significant."},
  LabelExplanation{"rosenthal::Nfs(2)", "Nfs.05", "Fail-safe number for p = .05 (one-sided); negative when the combined result is not significant."},
  LabelExplanation{"rosenthal::Nfs(3)", "Nfs.20", "How many null studies would bring d+ down to 0.2; negative when d+ is below 0.2."},
  LabelExplanation{"rosenthal::Nfs(4)", "Nfs.50", "How many null studies would bring d+ down to 0.5; negative when d+ is below 0.5."},
  LabelExplanation{"rosenthal::Z", "Z", "Test of Zrc2 against 0, a normal deviate."},
  LabelExplanation{"rosenthal::xSquared", "x^2", "Homogeneity of the zrc2i: a chi-square with k - 1 degrees of freedom."},
  LabelExplanation{"rosenthal::Zt", "Zt", "Combined test of the studies' t values: their sum over the square root of the summed (n1 + n2 - 4) / (n1 + n2 - 2)."},
  LabelExplanation{"hunter_schmidt::ai", "ai", "\u221a(0.25 / (p q)), the factor of unequal groups."},
  LabelExplanation{"hunter_schmidt::pi", "pi", "Share of group 1, n1 / (n1 + n2)."},
  LabelExplanation{"hunter_schmidt::qi", "qi", "Share of group 2, 1 - pi."},
  LabelExplanation{"hunterSchmidtCorrelation(rci)", "rci", "The study's correlation \u221a(p q) di; keeps the sign of di and can leave -1..1 for large di."},
  LabelExplanation{"hunterSchmidtCorrelation(rhi)", "rhi", "The study's correlation from di and the group sizes (never negative)."},
  LabelExplanation{"hunter_schmidt::hunterSchmidtErrorVariance(rci)", "\u03c3ei^2", "Sampling-error variance of the study's rci."},
  LabelExplanation{"hunter_schmidt::hunterSchmidtErrorVariance(rhi)", "\u03c3rei^2", "Sampling-error variance of the study's rhi."},
  LabelExplanation{"hunter_schmidt::r", "r", "Mean correlation weighted by the study size n1 + n2."},
  LabelExplanation{"hunter_schmidt::rc", "rc", "The mean correlation corrected by the ratio u of the two groups' standard deviations."},
  LabelExplanation{"hunter_schmidt::mean(1)", "A", "Plain mean of the correlations."},
  LabelExplanation{"hunter_schmidt::mean(2)", "B", "Mean of the correlations weighted by n1."},
  LabelExplanation{"hunter_schmidt::fisherZ(1)", "zr", "Fisher's z of r."},
  LabelExplanation{"hunter_schmidt::fisherZ(2)", "zrc", "Fisher's z of rc."},
  LabelExplanation{"hunter_schmidt::sigmaR", "\u03c3r", "Observed variance of the correlations, weighted by study size (a variance, although its label has no square)."},
  LabelExplanation{"sqrt(hunter_schmidt::sigmaR)", "\u221a\u03c3r", "Standard deviation of the correlations."},
  LabelExplanation{"hunter_schmidt::sigmaESquared", "\u03c3e^2", "Mean sampling-error variance of the correlations."},
  LabelExplanation{"hunter_schmidt::sigmaPSquared", "\u03c3p^2", "Variance left after sampling error, \u03c3r - \u03c3e^2; negative when the correlations vary less than sampling error alone would make them."},
  LabelExplanation{"hunter_schmidt::sigmaEcSquared", "\u03c3ec^2", "Square of the correction factor of rc (the factor of the error variance of rc)."},
  LabelExplanation{"hunter_schmidt::z", "z", "r / \u221a\u03c3r."},
  LabelExplanation{"hunter_schmidt::xSquared", "x^2", "Homogeneity of the correlations: a chi-square with k - 1 degrees of freedom."},
  LabelExplanation{"hunter_schmidt::spool(1)", "Spool1^2", "Pooled within-study variance of group 1."},
  LabelExplanation{"hunter_schmidt::spool(2)", "Spool2^2", "Pooled within-study variance of group 2."},
  LabelExplanation{"hunter_schmidt::c8(1)", "\uff23\uff18-> down 1.96 up", "Lower 95 % bound: r \u2213 1.96 \u221a\u03c3e^2."},
  LabelExplanation{"hunter_schmidt::c8(2)", "\uff23\uff18-> down 1.96 up", "Upper 95 % bound: r \u2213 1.96 \u221a\u03c3e^2."},
  LabelExplanation{"hunter_schmidt::c8(3)", "\uff23\uff18-> down 2.58 up", "Lower 99 % bound: r \u2213 2.58 \u221a\u03c3e^2."},
  LabelExplanation{"hunter_schmidt::c8(4)", "\uff23\uff18-> down 2.58 up", "Upper 99 % bound: r \u2213 2.58 \u221a\u03c3e^2."},
  LabelExplanation{"hunter_schmidt::c15(1)", "\uff23\uff115-> down 1.96 up", "Lower 95 % bound: the \uff23\uff18 bound corrected like rc, at 1.96."},
  LabelExplanation{"hunter_schmidt::c15(2)", "\uff23\uff115-> down 1.96 up", "Upper 95 % bound: the \uff23\uff18 bound corrected like rc, at 1.96."},
  LabelExplanation{"hunter_schmidt::c15(3)", "\uff23\uff115-> down 2.58 up", "Lower 99 % bound: the \uff23\uff18 bound corrected like rc, at 2.58."},
  LabelExplanation{"hunter_schmidt::c15(4)", "\uff23\uff115-> down 2.58 up", "Upper 99 % bound: the \uff23\uff18 bound corrected like rc, at 2.58."},
  LabelExplanation{"hunter_schmidt::c16(1)", "\uff23\uff116-> down 1.96 up", "Lower 95 % bound: rc \u2213 1.96 \u221a\u03c3ec^2, corrected like rc."},
  LabelExplanation{"hunter_schmidt::c16(2)", "\uff23\uff116-> down 1.96 up", "Upper 95 % bound: rc \u2213 1.96 \u221a\u03c3ec^2, corrected like rc."},
  LabelExplanation{"hunter_schmidt::c16(3)", "\uff23\uff116-> down 2.58 up", "Lower 99 % bound: rc \u2213 2.58 \u221a\u03c3ec^2, corrected like rc."},
  LabelExplanation{"hunter_schmidt::c16(4)", "\uff23\uff116-> down 2.58 up", "Upper 99 % bound: rc \u2213 2.58 \u221a\u03c3ec^2, corrected like rc."},
  LabelExplanation{"zOfChiSquare(hedges_olkin::Q)", "Zx^2", "Q as a normal deviate, \u221a(2 Q) - \u221a(2k - 3)."},
  LabelExplanation{"zOfChiSquare(rosenthal::xSquared)", "Zx^2", "The Rosenthal x^2 as a normal deviate, \u221a(2 x^2) - \u221a(2k - 3)."},
  LabelExplanation{"zOfChiSquare(hunter_schmidt::xSquared)", "Zx^2", "The Hunter & Schmidt x^2 as a normal deviate, \u221a(2 x^2) - \u221a(2k - 3)."},
  LabelExplanation{"waiChiSquare", "1989\u7684Wai\u5361\u65b9", "The Wai chi-square (1989) of the di around d+."},
  LabelExplanation{"formula12Z", "1991\u7684\u7b2c12\u516c\u5f0f\u6539\u6210zcli\u5f8c\u7684\u7d50\u679cZ", "Combined Z of the studies' zcli, weighted by n1 + n2 - 3."},
  LabelExplanation{"Nfs01", "1991\u7684\u7b2c16\u516c\u5f0f\u6539\u6210zcli\u5f8c\u7684\u7d50\u679cNfs01", "Fail-safe number for p = .01 from zcli; negative when the result is not significant."},
  LabelExplanation{"Nfs05", "1991\u7684\u7b2c16\u516c\u5f0f\u6539\u6210zcli\u5f8c\u7684\u7d50\u679cNfs05", "Fail-safe number for p = .05 from zcli; negative when the result is not significant."},
};
// clang-format on

}  // namespace

std::span<const LabelExplanation> labelExplanations() { return kExplanations; }

std::string_view explainLabel(std::string_view codeName, std::string_view label) {
  if (!codeName.empty()) {
    for (const LabelExplanation& e : kExplanations) {
      if (e.codeName == codeName) return e.text;
    }
  }
  const LabelExplanation* found = nullptr;
  for (const LabelExplanation& e : kExplanations) {
    if (e.label != label) continue;
    if (found != nullptr && found->text != e.text) return {};  // the label means different things
    found = &e;
  }
  return found != nullptr ? found->text : std::string_view{};
}

}  // namespace zelvant::page
