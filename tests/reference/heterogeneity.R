# Reference values of the heterogeneity, random-effects and funnel-asymmetry
# results, computed independently with R's metafor package from the same
# per-study di and σdi^2 that the report's Hedges & Olkin section holds
# (NAME.effects.csv: the engine's single-precision values widened to double
# and written as the shortest text that reads back to the same double, so R
# reads exactly the doubles the statistics take).
#
#   Rscript tests/reference/heterogeneity.R      (from the source tree)
#
# writes NAME.metafor.csv beside each NAME.effects.csv: one line per code
# name with the value to 17 significant digits (it reads back to the same
# double).
source("tests/reference/common.R")
here <- "tests/reference"
control <- list(threshold = 1e-10, maxiter = 1000)
for (input in list.files(here, pattern = "\\.effects\\.csv$", full.names = TRUE)) {
  effects <- read.csv(input)
  yi <- effects$di
  vi <- effects$variance
  k <- length(yi)
  fixed <- rma(yi, vi, method = "FE")
  dl <- rma(yi, vi, method = "DL")
  reml <- rma(yi, vi, method = "REML", control = control)
  prediction <- predict(reml)
  typical <- (k - 1) * sum(1 / vi) / (sum(1 / vi)^2 - sum(1 / vi^2))
  values <- c(
    qDf = k - 1,
    qPValue = fixed$QEp,
    iSquared = max(0, (fixed$QE - (k - 1)) / fixed$QE) * 100,
    tauSquaredDl = dl$tau2,
    randomEffectsDDl = as.numeric(dl$beta),
    randomEffectsSeDl = dl$se,
    randomEffectsLowerDl = dl$ci.lb,
    randomEffectsUpperDl = dl$ci.ub,
    tauSquaredReml = reml$tau2,
    iSquaredReml = 100 * reml$tau2 / (reml$tau2 + typical),
    randomEffectsDReml = as.numeric(reml$beta),
    randomEffectsSeReml = reml$se,
    randomEffectsLowerReml = reml$ci.lb,
    randomEffectsUpperReml = reml$ci.ub,
    predictionLowerReml = prediction$pi.lb,
    predictionUpperReml = prediction$pi.ub)
  if (k >= 3) {
    egger <- regtest(rma(yi, vi, method = "FE"), model = "lm", predictor = "sei")
    values <- c(values, eggerT = egger$zval, eggerDf = egger$dfs, eggerP = egger$pval)
  }
  output <- sub("\\.effects\\.csv$", ".metafor.csv", input)
  write.csv(data.frame(name = names(values), value = exactText(values)), output,
            row.names = FALSE, quote = FALSE)
}
madeWith()
