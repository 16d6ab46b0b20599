# Expected values of the modern analysis (effect sizes, models, predictions,
# heterogeneity intervals), computed with R's metafor from the published data
# sets kept as researchers keep them in tests/data/reviews/ (one CSV a review,
# study names in the first column).
#
#   Rscript tests/reference/analyze.R            (from the source tree)
#   Rscript tests/reference/analyze.R --inputs   (first writes the review CSVs
#                                                 from metafor's own data sets)
#
# For each review and measure it writes tests/reference/expected/
#   REVIEW.MEASURE.effects.csv   study, yi, vi per study (escalc's defaults)
#   REVIEW.MEASURE.models.csv    model, quantity, value: every model value of
#                                every method, z and Knapp-Hartung tests
# with every number as round-trip double text (%.17g); NA where metafor has none.
suppressPackageStartupMessages(library(metafor))
reviews <- "tests/data/reviews"
expected <- "tests/reference/expected"
args <- commandArgs(trailingOnly = TRUE)

if ("--inputs" %in% args) {
  named <- function(author, year) make.unique(paste(trimws(author), year))
  write <- function(frame, name) {
    write.csv(frame, file.path(reviews, paste0(name, ".csv")), row.names = FALSE)
  }
  # BCG vaccine trials: 2x2 counts with latitude, year and allocation.
  with(dat.bcg, write(data.frame(study = named(author, year), year, ai = tpos, bi = tneg,
                                 ci = cpos, di = cneg, ablat, alloc), "bcg"))
  # Catheter infections: events and totals, several zero cells.
  with(dat.nielweise2007, write(data.frame(study = named(author, year), events1 = ai,
                                           total1 = n1i, events2 = ci, total2 = n2i),
                                "nielweise2007"))
  # Stroke units, length of stay: means, SDs and sizes.
  with(dat.normand1999, write(data.frame(study = source, mean1 = m1i, sd1 = sd1i, n1 = n1i,
                                         mean2 = m2i, sd2 = sd2i, n2 = n2i), "normand1999"))
  # Conscientiousness and medication adherence: correlations with moderators.
  with(dat.molloy2014, write(data.frame(study = named(authors, year), year, r = ri, n = ni,
                                        meanage, quality), "molloy2014"))
  # Stroke aphasia recovery: one group's events.
  with(dat.pritz1997, write(data.frame(study = authors, events = xi, total = ni), "pritz1997"))
  # Warfarin in atrial fibrillation: events and person-time.
  with(dat.hart1999, write(data.frame(study = named(study, year), events1 = x1i, time1 = t1i,
                                      events2 = x2i, time2 = t2i), "hart1999"))
  # Passive smoking and lung cancer: the published log odds ratios.
  with(dat.hackshaw1998, write(data.frame(study = named(author, year), yi, vi),
                               "hackshaw1998"))
  # Three made-up studies where ML's Fisher scoring stops at a local maximum
  # and metafor sets tau2 to 0 (found by a random search).
  write(data.frame(study = c("A", "B", "C"), yi = c(1.64, -0.89, 2.17),
                   vi = c(2.327, 0.133, 2.892)), "local-maximum")
}

# Which measures each review is analysed with, the columns escalc reads,
# and the moderators of its meta-regressions (fitted for the measure named
# by moderated).
plans <- list(
  bcg = list(measures = c("OR", "RR", "RD", "PETO"),
             data = function(d) list(ai = d$ai, bi = d$bi, ci = d$ci, di = d$di),
             moderators = list(ablat = ~ ablat, ablat_year = ~ ablat + year),
             moderated = "OR"),
  nielweise2007 = list(measures = c("OR", "RR", "RD", "PETO"),
                       data = function(d) list(ai = d$events1, n1i = d$total1,
                                               ci = d$events2, n2i = d$total2)),
  normand1999 = list(measures = c("MD", "SMD", "ROM"),
                     data = function(d) list(m1i = d$mean1, sd1i = d$sd1, n1i = d$n1,
                                             m2i = d$mean2, sd2i = d$sd2, n2i = d$n2)),
  molloy2014 = list(measures = c("ZCOR", "COR"),
                    data = function(d) list(ri = d$r, ni = d$n),
                    moderators = list(meanage = ~ meanage, quality = ~ quality),
                    moderated = "ZCOR"),
  pritz1997 = list(measures = c("PLO", "PR"),
                   data = function(d) list(xi = d$events, ni = d$total)),
  hart1999 = list(measures = c("IRR"),
                  data = function(d) list(x1i = d$events1, t1i = d$time1,
                                          x2i = d$events2, t2i = d$time2)),
  hackshaw1998 = list(measures = c("GEN"), data = function(d) list(yi = d$yi, vi = d$vi)),
  `local-maximum` = list(measures = c("GEN"), data = function(d) list(yi = d$yi, vi = d$vi)))

methods <- c("FE", "DL", "REML", "ML", "PM", "HS", "SJ", "HE", "EB")
# metafor's root searches (Paule-Mandel's tau2, the Q-profile limits) stop at
# uniroot's tol, .Machine$double.eps^0.25 in absolute terms by default; the
# expected values are those roots to full precision.
exact <- 1e-13
control <- function(method) if (method == "PM") list(tol = exact) else list()
number <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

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
             value = vapply(values, function(x) number(as.numeric(x)), ""))
}

for (review in names(plans)) {
  plan <- plans[[review]]
  d <- read.csv(file.path(reviews, paste0(review, ".csv")))
  for (measure in plan$measures) {
    es <- if (measure == "GEN") {
      escalc(measure = "GEN", yi = d$yi, vi = d$vi)
    } else {
      do.call(escalc, c(list(measure = measure), plan$data(d)))
    }
    stem <- file.path(expected, paste0(review, ".", measure))
    write.csv(data.frame(study = d$study, yi = number(es$yi), vi = number(es$vi)),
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
      fit <- do.call(rma.mh, c(list(measure = measure), plan$data(d)))
      out <- rbind(out, rows("MH-z", describe(fit)))
    }
    if (measure == "PETO") {
      fit <- do.call(rma.peto, plan$data(d))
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
cat("metafor", as.character(packageVersion("metafor")), "on", R.version.string, "\n")
