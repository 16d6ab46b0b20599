# Expected values of the modern analysis (effect sizes, models, predictions,
# heterogeneity intervals), computed with R's metafor from the published data
# sets kept as researchers keep them in tests/data/reviews/ (written by
# reviews.R; one file a review, study names in the first column).
#
#   Rscript tests/reference/analyze.R            (from the source tree)
#
# For each review and measure it writes tests/reference/expected/
#   REVIEW.MEASURE.effects.csv   study, yi, vi per study (escalc's defaults)
#   REVIEW.MEASURE.models.csv    model, quantity, value: every model value of
#                                every method, z and Knapp-Hartung tests
# with every number as round-trip double text (%.17g); NA where metafor has none.
source("tests/reference/common.R")
expected <- "tests/reference/expected"

# Which file each review is read from, the measures it is analysed with, and
# the moderators of its meta-regressions (fitted for the measure named by
# moderated).
plans <- list(
  bcg = list(file = "bcg.csv", measures = c("OR", "RR", "RD", "PETO"),
             moderators = list(ablat = ~ ablat, ablat_year = ~ ablat + year),
             moderated = "OR"),
  nielweise2007 = list(file = "nielweise2007.csv", measures = c("OR", "RR", "RD", "PETO")),
  normand1999 = list(file = "normand1999.tsv", measures = c("MD", "SMD", "ROM")),
  molloy2014 = list(file = "molloy2014.csv", measures = c("ZCOR", "COR"),
                    moderators = list(meanage = ~ meanage, quality = ~ quality),
                    moderated = "ZCOR"),
  pritz1997 = list(file = "pritz1997.csv", measures = c("PLO", "PR")),
  hart1999 = list(file = "hart1999.csv", measures = c("IRR")),
  hackshaw1998 = list(file = "hackshaw1998.csv", measures = c("GEN")),
  `local-maximum` = list(file = "local-maximum.csv", measures = c("GEN")))

methods <- c("FE", "DL", "REML", "ML", "PM", "HS", "SJ", "HE", "EB")
# metafor's root searches (Paule-Mandel's tau2, the Q-profile limits) stop at
# uniroot's tol, .Machine$double.eps^0.25 in absolute terms by default; the
# expected values are those roots to full precision.
exact <- 1e-13
control <- function(method) if (method == "PM") list(tol = exact) else list()

# The values of one fit as name = value.
describe <- function(fit, mods = FALSE) {
  v <- list()
  p <- length(fit$beta)
  for (j in seq_len(p)) {
    suffix <- if (p == 1) "" else paste0(".", j)
    v[[paste0("estimate", suffix)]] <- fit$beta[j]
    v[[paste0("se", suffix)]] <- fit$se[j]
    v[[paste0("zval", suffix)]] <- fit$zval[j]
    v[[paste0("pval", suffix)]] <- fit$pval[j]
    v[[paste0("ci_lb", suffix)]] <- fit$ci.lb[j]
    v[[paste0("ci_ub", suffix)]] <- fit$ci.ub[j]
  }
  v$df <- if (fit$test == "z") NA else fit$ddf
  v$tau2 <- fit$tau2
  v$se_tau2 <- if (is.null(fit$se.tau2)) NA else fit$se.tau2
  v$I2 <- fit$I2
  v$H2 <- fit$H2
  v$QE <- fit$QE
  v$QE_df <- if (is.null(fit$k.yi)) fit$k - fit$p else fit$k.yi - 1
  v$QE_p <- fit$QEp
  if (inherits(fit, "rma.uni")) {
    v$QM <- fit$QM
    v$QM_df <- fit$QMdf[1]
    v$QM_p <- fit$QMp
  }
  if (mods && !is.null(fit$R2)) v$R2 <- fit$R2
  if (p == 1 && isTRUE(fit$int.only)) {
    pr <- predict(fit)
    v$pi_lb <- if (is.null(pr$pi.lb)) pr$ci.lb else pr$pi.lb
    v$pi_ub <- if (is.null(pr$pi.ub)) pr$ci.ub else pr$pi.ub
  }
  if (inherits(fit, "rma.uni") && !is.element(fit$method, "FE")) {
    ci <- confint(fit, control = list(tol = exact))$random
    v$tau2_ci_lb <- ci["tau^2", "ci.lb"]
    v$tau2_ci_ub <- ci["tau^2", "ci.ub"]
    v$tau_ci_lb <- ci["tau", "ci.lb"]
    v$tau_ci_ub <- ci["tau", "ci.ub"]
    v$I2_ci_lb <- ci["I^2(%)", "ci.lb"]
    v$I2_ci_ub <- ci["I^2(%)", "ci.ub"]
    v$H2_ci_lb <- ci["H^2", "ci.lb"]
    v$H2_ci_ub <- ci["H^2", "ci.ub"]
  }
  if (inherits(fit, "rma.mh")) {
    v$MH <- fit$MH
    v$MH_p <- fit$MHp
    v$TA <- fit$TA
    v$TA_p <- fit$TAp
  }
  w <- weights(fit)
  for (i in seq_along(w)) v[[paste0("weight.", i)]] <- w[i]
  v
}

rows <- function(model, values) {
  data.frame(model = model, quantity = names(values),
             value = vapply(values, function(x) exactText(as.numeric(x)), ""))
}

for (review in names(plans)) {
  plan <- plans[[review]]
  d <- readReview(plan$file)
  for (measure in plan$measures) {
    es <- effects(d, measure)
    stem <- file.path(expected, paste0(review, ".", measure))
    write.csv(data.frame(study = d$study, yi = exactText(es$yi), vi = exactText(es$vi)),
              paste0(stem, ".effects.csv"), row.names = FALSE, quote = c(1))
    out <- NULL
    for (method in methods) {
      for (test in c("z", "knha")) {
        fit <- rma(es$yi, es$vi, method = method, test = test, control = control(method))
        out <- rbind(out, rows(paste(method, test, sep = "-"), describe(fit)))
      }
    }
    fit <- rma(es$yi, es$vi, method = "REML", level = 90)
    out <- rbind(out, rows("REML-z-90", describe(fit)))
    if (is.element(measure, c("OR", "RR", "RD"))) {
      fit <- rma.mh(ai = ai, bi = bi, ci = ci, di = di, data = d, measure = measure)
      out <- rbind(out, rows("MH-z", describe(fit)))
    }
    if (measure == "PETO") {
      fit <- rma.peto(ai = ai, bi = bi, ci = ci, di = di, data = d)
      out <- rbind(out, rows("PETO-z", describe(fit)))
    }
    for (name in if (identical(plan$moderated, measure)) names(plan$moderators)) {
      for (method in c("FE", "DL", "REML", "ML", "EB", "PM", "HE", "HS", "SJ")) {
        for (test in c("z", "knha")) {
          fit <- rma(es$yi, es$vi, mods = plan$moderators[[name]], data = d, method = method,
                     test = test, control = control(method))
          out <- rbind(out, rows(paste(method, test, name, sep = "-"), describe(fit, TRUE)))
        }
      }
    }
    # A model without an intercept: the first moderator alone.
    for (name in if (identical(plan$moderated, measure)) names(plan$moderators)[1]) {
      for (method in methods) {
        fit <- rma(es$yi, es$vi, mods = d[[name]], intercept = FALSE, method = method,
                   control = control(method))
        out <- rbind(out, rows(paste(method, "z", name, "noint", sep = "-"), describe(fit, TRUE)))
      }
    }
    write.csv(out, paste0(stem, ".models.csv"), row.names = FALSE, quote = FALSE)
  }
}
madeWith()
