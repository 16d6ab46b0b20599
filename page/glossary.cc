/*
 * Maps the code names and printed labels of report values to explanations in plain words. One
 * constant table holds a code name, a label and a text in each row; it is handed out whole as a
 * span or searched for a single text. The search tries the code name first, which no two rows
 * share, and falls back to the label, which several rows may share. A label whose rows disagree
 * gives an empty text rather than a guess. The table is fixed at compile time, so calls need no
 * particular order.
 */
#include "page/glossary.h"

#include <array>

namespace zelvant::page {
namespace {

// clang-format off
constexpr std::array kExplanations{
  LabelExplanation{"n1", "n1", "the group sizes as read"},
  LabelExplanation{"n2", "n2", "the group sizes as read"},
  LabelExplanation{"s", "s", "the pooled standard deviation of the two groups, √(((n1 − 1)·s1² + (n2 − 1)·s2²) / (N − 2))"},
  LabelExplanation{"gi", "gi", "the standardized mean difference (m1 − m2) / s (Hedges' g before its correction)"},
  LabelExplanation{"di", "di", "gi corrected for small-sample bias, (1 − 3 / (4N − 9))·gi: the study's effect size"},
  LabelExplanation{"ri", "ri", "di converted to a correlation"},
  LabelExplanation{"zcli", "zcli", "di / √2"},
  LabelExplanation{"wi", "wi", "the study's share of the inverse-variance weight; the weights add up to 1"},
  LabelExplanation{"sigmaDiSquared", "σdi^2", "the sampling variance of di and its square root, the standard error"},
  LabelExplanation{"sqrt(sigmaDiSquared)", "σdi", "the sampling variance of di and its square root, the standard error"},
  LabelExplanation{"diBound(1)", "up<--1.96-->down", "the 95 % confidence interval of di"},
  LabelExplanation{"diBound(2)", "up<--1.96-->down", "the 95 % confidence interval of di"},
  LabelExplanation{"diBound(3)", "up<--2.58-->down", "the 99 % confidence interval of di"},
  LabelExplanation{"diBound(4)", "up<--2.58-->down", "the 99 % confidence interval of di"},
  LabelExplanation{"di * wi", "diwi", "di · wi; the column adds up to d+ (the Σ line below the table)"},
  LabelExplanation{"hedges_olkin::sumDiWi", "diwi", "di · wi; the column adds up to d+ (the Σ line below the table)"},
  LabelExplanation{"twi", "twi", "the totals of the weights, of weight · d and of weight · d² without study i"},
  LabelExplanation{"twdi", "twdi", "the totals of the weights, of weight · d and of weight · d² without study i"},
  LabelExplanation{"twdsi", "twdsi", "the totals of the weights, of weight · d and of weight · d² without study i"},
  LabelExplanation{"Qi", "Qi", "the homogeneity statistic Q of the other studies: a chi-square with k − 2 degrees of freedom"},
  LabelExplanation{"dPlusI", "d+(i)", "the pooled effect size without study i"},
  LabelExplanation{"ei", "ei", "the residual di − d+(i)"},
  LabelExplanation{"sigmaEiSquared", "σei^2", "the variance of that residual"},
  LabelExplanation{"standardizedEi", "ei", "the standardized residual, ei / √σei^2"},
  LabelExplanation{"hedges_olkin::dPlus", "d+", "the pooled (fixed-effect, inverse-variance weighted) effect size"},
  LabelExplanation{"hedges_olkin::Q", "Q", "the homogeneity statistic, Σ (di − d+)² / σdi²: a chi-square with k − 1 degrees of freedom"},
  LabelExplanation{"hedges_olkin::Zcl", "Zcl", "d+ / √2"},
  LabelExplanation{"hedges_olkin::sigmaDPlus", "σd+", "the standard error of d+"},
  LabelExplanation{"sqrt(hedges_olkin::sigmaDPlusSquared)", "σd+", "the standard error of d+"},
  LabelExplanation{"hedges_olkin::sigmaDPlusSquared", "σd+^2", "the variance of d+"},
  LabelExplanation{"hedges_olkin::dPlusBound(1)", "up 1.96 down", "the 95 % and 99 % confidence intervals of d+, lower bound first"},
  LabelExplanation{"hedges_olkin::dPlusBound(2)", "up 1.96 down", "the 95 % and 99 % confidence intervals of d+, lower bound first"},
  LabelExplanation{"hedges_olkin::dPlusBound(3)", "up 2.58 down", "the 95 % and 99 % confidence intervals of d+, lower bound first"},
  LabelExplanation{"hedges_olkin::dPlusBound(4)", "up 2.58 down", "the 95 % and 99 % confidence intervals of d+, lower bound first"},
  LabelExplanation{"hedges_olkin::Z", "Z", "d+ / σd+, the test of d+ = 0 (two-sided 5 % beyond ±1.96)"},
  LabelExplanation{"hedges_olkin::rh", "rh", "d+ converted to a correlation with the total group sizes: d+ / √(d+² + (ΣN − 2k)·ΣN / (Σn1·Σn2))"},
  LabelExplanation{"hedges_olkin::rc", "rc", "d+ converted with the group shares: √(p·q)·d+, p = Σn1 / ΣN, q = 1 − p"},
  LabelExplanation{"hedges_olkin::meanD(1)", "A", "the plain mean of the di"},
  LabelExplanation{"hedges_olkin::meanD(2)", "B", "the mean of the di weighted by the study size N"},
  LabelExplanation{"hedges_olkin::meanD(3)", "C", "the mean of the di weighted by n1 alone"},
  LabelExplanation{"rosenthal::n", "n", "n1·n2 / N"},
  LabelExplanation{"rosenthalDi", "di", "as in the Hedges & Olkin table"},
  LabelExplanation{"rosenthalCorrelation(rhi)", "rhi", "the study's correlation from its t value, √(d² / (d² + df / n)), df = N − 2 (first table)"},
  LabelExplanation{"rosenthalCorrelation(rci)", "rci", "the correlation √(p·q)·|d| at the study's group shares, p = n1 / N (second table; where that would reach 1, the rhi value, as for study 3 of the stroke units: .759174 in both tables)"},
  LabelExplanation{"rosenthal::zri", "zri", "Fisher's z of that correlation"},
  LabelExplanation{"rosenthal::zrc1i", "zrc1i", "zri corrected for its small-sample bias once and twice"},
  LabelExplanation{"rosenthal::zrc2i", "zrc2i", "zri corrected for its small-sample bias once and twice"},
  LabelExplanation{"rosenthal::rc1i", "rc1i", "the correlations of zrc1i and zrc2i"},
  LabelExplanation{"rosenthal::rc2i", "rc2i", "the correlations of zrc1i and zrc2i"},
  LabelExplanation{"rosenthal::ti", "ti", "the study's t value, d / √(1/n1 + 1/n2)"},
  LabelExplanation{"rosenthal::zi", "zi", "the normal deviate of that t value, from t² and df"},
  LabelExplanation{"rosenthal::Zrc2", "Zrc2", "the mean of zrc2i weighted by N − 3"},
  LabelExplanation{"rosenthal::r", "r", "the correlation of Zrc2"},
  LabelExplanation{"rosenthal::meanZ(1)", "A", "the plain mean of zrc2i, and its correlation"},
  LabelExplanation{"rosenthal::meanR(1)", "ra", "the plain mean of zrc2i, and its correlation"},
  LabelExplanation{"rosenthal::meanZ(2)", "B", "the mean of zrc2i weighted by n1, and its correlation"},
  LabelExplanation{"rosenthal::meanR(2)", "rb", "the mean of zrc2i weighted by n1, and its correlation"},
  LabelExplanation{"rosenthal::upDown(1)", "up", "0.5 − r/2 and 0.5 + r/2: the two success rates that a correlation r stands for when two equal groups are set side by side (they add up to 1)"},
  LabelExplanation{"rosenthal::upDown(2)", "down", "0.5 − r/2 and 0.5 + r/2: the two success rates that a correlation r stands for when two equal groups are set side by side (they add up to 1)"},
  LabelExplanation{"rosenthal::Nfs(1)", "Nfs.01", "fail-safe numbers: how many unpublished null studies would bring the combined test of the zi below significance at one-sided 1 % (z = 2.33) or 5 % (z = 1.645): (Σ zi / 2.33)² − k and (Σ zi / 1.645)² − k"},
  LabelExplanation{"rosenthal::Nfs(2)", "Nfs.05", "fail-safe numbers: how many unpublished null studies would bring the combined test of the zi below significance at one-sided 1 % (z = 2.33) or 5 % (z = 1.645): (Σ zi / 2.33)² − k and (Σ zi / 1.645)² − k"},
  LabelExplanation{"rosenthal::Nfs(3)", "Nfs.20", "fail-safe numbers of the effect size: how many studies of effect 0 would bring d+ down to 0.2 (a small effect) or to 0.5 (a medium one): (d+ − 0.2)·k / 0.2 and (d+ − 0.5)·k / 0.5"},
  LabelExplanation{"rosenthal::Nfs(4)", "Nfs.50", "fail-safe numbers of the effect size: how many studies of effect 0 would bring d+ down to 0.2 (a small effect) or to 0.5 (a medium one): (d+ − 0.2)·k / 0.2 and (d+ − 0.5)·k / 0.5"},
  LabelExplanation{"rosenthal::Z", "Z", "the combined test: Σ (N − 3)·zrc2i / √Σ (N − 3)"},
  LabelExplanation{"rosenthal::xSquared", "x^2", "the homogeneity chi-square of the zrc2i, Σ (N − 3)(zrc2i − Zrc2)²: k − 1 degrees of freedom"},
  LabelExplanation{"rosenthal::Zt", "Zt", "Zt combines the studies' t values, Σ ti / √Σ ((N − 4) / (N − 2))"},
  LabelExplanation{"hunter_schmidt::ai", "ai", "√(0.25 / (p·q)): 1 for equal groups, larger the more unequal they are"},
  LabelExplanation{"hunter_schmidt::pi", "pi", "the group shares n1 / N and n2 / N"},
  LabelExplanation{"hunter_schmidt::qi", "qi", "the group shares n1 / N and n2 / N"},
  LabelExplanation{"hunterSchmidtCorrelation(rci)", "rci", "the correlation √(p·q)·d, with the sign of d, and its sampling-error variance (1 − r²)² / (N − 1); for a very large d it goes beyond ±1 (stroke units, study 3: -1.158351)"},
  LabelExplanation{"hunter_schmidt::hunterSchmidtErrorVariance(rci)", "σei^2", "the correlation √(p·q)·d, with the sign of d, and its sampling-error variance (1 − r²)² / (N − 1); for a very large d it goes beyond ±1 (stroke units, study 3: -1.158351)"},
  LabelExplanation{"hunterSchmidtCorrelation(rhi)", "rhi", "the correlation from d and the group sizes, never negative, and its sampling-error variance"},
  LabelExplanation{"hunter_schmidt::hunterSchmidtErrorVariance(rhi)", "σrei^2", "the correlation from d and the group sizes, never negative, and its sampling-error variance"},
  LabelExplanation{"hunter_schmidt::r", "r", "the mean correlation weighted by N"},
  LabelExplanation{"hunter_schmidt::rc", "rc", "r corrected by the ratio u of the two groups' pooled standard deviations (u = √Spool1^2 / √Spool2^2)"},
  LabelExplanation{"hunter_schmidt::sigmaR", "σr", "the observed variance of the correlations around r, weighted by N (a variance, although its label has no square)"},
  LabelExplanation{"hunter_schmidt::sigmaESquared", "σe^2", "the mean sampling-error variance"},
  LabelExplanation{"hunter_schmidt::sigmaPSquared", "σp^2", "σr − σe^2: the variance of the correlations left after sampling error, the estimate of their true spread"},
  LabelExplanation{"hunter_schmidt::sigmaEcSquared", "σec^2", "the square of the correction rc / r times the square of the factor 1 / ((u² − 1)·r² + 1)"},
  LabelExplanation{"hunter_schmidt::z", "z", "r / √σr"},
  LabelExplanation{"hunter_schmidt::xSquared", "x^2", "the homogeneity chi-square, Σ (N − 1)(ri − r)² / (1 − r²)²: k − 1 degrees of freedom"},
  LabelExplanation{"hunter_schmidt::mean(1)", "A", "the plain mean of the correlations and their mean weighted by n1"},
  LabelExplanation{"hunter_schmidt::mean(2)", "B", "the plain mean of the correlations and their mean weighted by n1"},
  LabelExplanation{"hunter_schmidt::fisherZ(1)", "zr", "Fisher's z of r and of rc"},
  LabelExplanation{"hunter_schmidt::fisherZ(2)", "zrc", "Fisher's z of r and of rc"},
  LabelExplanation{"hunter_schmidt::spool(1)", "Spool1^2", "the pooled variance of group 1 and of group 2 over all studies (the same in both rows)"},
  LabelExplanation{"hunter_schmidt::spool(2)", "Spool2^2", "the pooled variance of group 1 and of group 2 over all studies (the same in both rows)"},
  LabelExplanation{"hunter_schmidt::c8(1)", "Ｃ８-> down 1.96 up", "r ∓ 1.96·√σe^2 and r ∓ 2.58·√σe^2, σe^2 being the mean sampling-error variance of one study: the 95 % and 99 % range where single studies' correlations lie around r, not a confidence interval of the mean r (which is far narrower)"},
  LabelExplanation{"hunter_schmidt::c8(2)", "Ｃ８-> down 1.96 up", "r ∓ 1.96·√σe^2 and r ∓ 2.58·√σe^2, σe^2 being the mean sampling-error variance of one study: the 95 % and 99 % range where single studies' correlations lie around r, not a confidence interval of the mean r (which is far narrower)"},
  LabelExplanation{"hunter_schmidt::c8(3)", "Ｃ８-> down 2.58 up", "r ∓ 1.96·√σe^2 and r ∓ 2.58·√σe^2, σe^2 being the mean sampling-error variance of one study: the 95 % and 99 % range where single studies' correlations lie around r, not a confidence interval of the mean r (which is far narrower)"},
  LabelExplanation{"hunter_schmidt::c8(4)", "Ｃ８-> down 2.58 up", "r ∓ 1.96·√σe^2 and r ∓ 2.58·√σe^2, σe^2 being the mean sampling-error variance of one study: the 95 % and 99 % range where single studies' correlations lie around r, not a confidence interval of the mean r (which is far narrower)"},
  LabelExplanation{"hunter_schmidt::c15(1)", "Ｃ15-> down 1.96 up", "the Ｃ８ interval with the correction of rc applied: each bound times u / √((u² − 1)·r² + 1); like Ｃ８ a range of single studies, not a confidence interval"},
  LabelExplanation{"hunter_schmidt::c15(2)", "Ｃ15-> down 1.96 up", "the Ｃ８ interval with the correction of rc applied: each bound times u / √((u² − 1)·r² + 1); like Ｃ８ a range of single studies, not a confidence interval"},
  LabelExplanation{"hunter_schmidt::c15(3)", "Ｃ15-> down 2.58 up", "the Ｃ８ interval with the correction of rc applied: each bound times u / √((u² − 1)·r² + 1); like Ｃ８ a range of single studies, not a confidence interval"},
  LabelExplanation{"hunter_schmidt::c15(4)", "Ｃ15-> down 2.58 up", "the Ｃ８ interval with the correction of rc applied: each bound times u / √((u² − 1)·r² + 1); like Ｃ８ a range of single studies, not a confidence interval"},
  LabelExplanation{"hunter_schmidt::c16(1)", "Ｃ16-> down 1.96 up", "an interval around rc, rc ∓ 1.96·√σec^2 (and 2.58), with the same kind of correction, rc in the square root; σec^2 holds correction factors alone, so it is no confidence interval of rc"},
  LabelExplanation{"hunter_schmidt::c16(2)", "Ｃ16-> down 1.96 up", "an interval around rc, rc ∓ 1.96·√σec^2 (and 2.58), with the same kind of correction, rc in the square root; σec^2 holds correction factors alone, so it is no confidence interval of rc"},
  LabelExplanation{"hunter_schmidt::c16(3)", "Ｃ16-> down 2.58 up", "an interval around rc, rc ∓ 1.96·√σec^2 (and 2.58), with the same kind of correction, rc in the square root; σec^2 holds correction factors alone, so it is no confidence interval of rc"},
  LabelExplanation{"hunter_schmidt::c16(4)", "Ｃ16-> down 2.58 up", "an interval around rc, rc ∓ 1.96·√σec^2 (and 2.58), with the same kind of correction, rc in the square root; σec^2 holds correction factors alone, so it is no confidence interval of rc"},
  LabelExplanation{"zOfChiSquare(hedges_olkin::Q)", "Zx^2", "√(2·Q) − √(2k − 3)"},
  LabelExplanation{"zOfChiSquare(rosenthal::xSquared)", "Zx^2", "√(2·x^2) − √(2k − 3)"},
  LabelExplanation{"zOfChiSquare(hunter_schmidt::xSquared)", "Zx^2", "√(2·x^2) − √(2k − 3)"},
  LabelExplanation{"waiChiSquare", "1989的Wai卡方", "a homogeneity chi-square of the di around d+ with weights from each study's t value and size; k − 1 degrees of freedom, to be read like Q"},
  LabelExplanation{"formula12Z", "1991的第12公式改成zcli後的結果Z", "the combined test Σ (N − 3)·zcli / √ΣN, with zcli in place of the per-study z"},
  LabelExplanation{"Nfs01", "1991的第16公式改成zcli後的結果Nfs01", "the fail-safe number at 1 %, (Σ zcli / 2.33)² − k"},
  LabelExplanation{"Nfs05", "1991的第16公式改成zcli後的結果Nfs05", "the same at 5 %, (Σ zcli / 1.645)² − k"},
};
// clang-format on

}  // namespace

// The span looks straight into the constant table, so nothing is copied and it stays valid for the
// rest of the program, in table order. The array takes its size from its initializer, so a new row
// appears here without a count to update. Rows that share both label and meaning repeat their text
// word for word, as the two σd+ rows do. Rewording only one of them would make explainLabel treat
// that label as ambiguous and return nothing for it.
std::span<const LabelExplanation> labelExplanations() { return kExplanations; }

// Looks in two passes: by code name, then by label if the first pass found nothing. For example,
// "hedges_olkin::rc" gives the conversion of d+ with the group shares, while the label "rc" alone
// gives an empty text, because hunter_schmidt::rc prints the same label with another meaning. An
// empty result therefore stands for both an unknown and an ambiguous label, and the caller cannot
// tell them apart. The returned view points into the table, not into the arguments, so it may
// outlive them.
std::string_view explainLabel(std::string_view codeName, std::string_view label) {
  // An empty code name leaves only the label to go by, so the first pass is skipped. A code name
  // that is given but not in the table is no failure either: control falls out of the loop and the
  // label decides, exactly as if no code name had been passed.
  if (!codeName.empty()) {
    // A plain scan that stops at the first hit, which is enough because each code name stands in
    // one row only. A second row with the same code name would never be reached here, though it
    // would still take part in the label pass below and could make its label ambiguous there.
    for (const LabelExplanation& e : kExplanations) {
      // The match is exact, spaces and brackets included: "di * wi" is found, "di*wi" is not and
      // goes on to the label pass. On a hit the label argument is not looked at, so
      // "standardizedEi" returns the text of the standardized residual even though its label "ei"
      // is also that of the plain residual.
      if (e.codeName == codeName) return e.text;
    }
  }
  // Null means that no row with this label has been met yet. Keeping a pointer to the row, rather
  // than a copy of its text, keeps that state apart from every text a row could hold, and the
  // pointer stays good because the table lives as long as the program.
  const LabelExplanation* found = nullptr;
  // This loop has to run to the end of the table before it can answer with a text. The label "di"
  // first matches the fifth row, the corrected effect size, and the row that contradicts it,
  // rosenthalDi, comes much later. Returning at the first match would show the Hedges & Olkin text
  // for a value from another section.
  for (const LabelExplanation& e : kExplanations) {
    // Labels are compared exactly and with regard to case. "z" belongs to hunter_schmidt::z alone
    // and gets its text, while "Z" is printed for two different combined or pooled tests and gets
    // none. The full-width characters in labels such as those of the Ｃ８ rows must match as well,
    // so a caller has to pass the label as it is printed.
    if (e.label != label) continue;
    // Sharing a label is allowed as long as the texts agree. For "up 1.96 down" the first row sets
    // found, the second has the same text and passes, and that text is returned. For "Zx^2" the
    // first row speaks of Q and the second of x^2, so the search ends there with an empty text,
    // although the second and third rows agree with each other.
    if (found != nullptr && found->text != e.text) return {};  // the label means different things
    // Moving on to the latest row loses nothing: a row gets here only if its text equals that of
    // the row before it with this label. All matches so far thus carry one text, and comparing the
    // next one with the last is the same as comparing it with all of them.
    found = &e;
  }
  // Reached with a row only when every match agreed, as for "C", which has a single row and
  // returns the mean of the di weighted by n1 alone. The null check covers a label that no row
  // carries; it returns the same empty view as the ambiguous case above.
  return found != nullptr ? found->text : std::string_view{};
}

}  // namespace zelvant::page
