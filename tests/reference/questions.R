# Expected values of the referee's questions (subgroups, meta-regression,
# leave-one-out, influence, trim-and-fill, the rank and regression tests for
# funnel asymmetry, cumulative analysis), computed with R's metafor package on
# data sets published with it, as researchers keep them in tests/data/reviews/
# (written by reviews.R; the tests run the command on the same files).
#
#   Rscript tests/reference/questions.R      (from the source tree)
#
# writes into tests/reference/questions/ NAME.expected.csv for each review
# NAME.csv: case,section,row,name,value, every value as the %.17g text that
# reads back to the same double; NA where the reference gives none.
# A case names the model: the effect measure, the tau^2 estimator and the test
# (z, or knha for Knapp and Hartung's t and F), and for a meta-regression its
# moderators. The section "effects" holds each study's yi and vi.
source("tests/reference/common.R")
here <- "tests/reference/questions"
control <- list(tol = 1e-12)

rows <- NULL
put <- function(case, section, row, values) {
  values <- unlist(values)
  rows <<- rbind(rows, data.frame(case = case, section = section, row = row,
                                  name = names(values), value = exactText(values)))
}
model <- function(fit) {
  c(estimate = fit$beta[1], se = fit$se[1], stat = fit$zval[1], pval = fit$pval[1],
    ci_lb = fit$ci.lb[1], ci_ub = fit$ci.ub[1], tau2 = fit$tau2, I2 = fit$I2,
    H2 = fit$H2, QE = fit$QE, QE_p = fit$QEp)
}
fitWith <- function(yi, vi, method, test, ...) {
  rma(yi, vi, method = method, test = test, control = control, ...)
}

# The influence diagnostics of each study, with the intercept's DFBETAS for
# an intercept-only model.
influenceRows <- function(case, fit, dfbetas) {
  inf <- influence(fit)
  for (i in seq_len(fit$k)) {
    put(case, "influence", i,
        c(rstudent = inf$inf$rstudent[i], dffits = inf$inf$dffits[i],
          cook_d = inf$inf$cook.d[i], cov_r = inf$inf$cov.r[i],
          tau2_del = inf$inf$tau2.del[i], QE_del = inf$inf$QE.del[i],
          hat = inf$inf$hat[i], weight = inf$inf$weight[i],
          dfbetas = if (dfbetas) inf$dfbs[[1]][i], inf = as.numeric(inf$is.infl[i])))
  }
}

# Trim-and-fill with the model's test (trimfill() passes on its arguments
# to the refits; by itself it would refit with z tests).
trimAndFill <- function(case, fit, test) {
  tf <- trimfill(fit, test = test, control = control)
  put(case, "trim_and_fill", "all",
      c(k0 = tf$k0, side = if (tf$side == "left") -1 else 1, estimate = tf$beta[1],
        se = tf$se, ci_lb = tf$ci.lb, ci_ub = tf$ci.ub))
  for (j in seq_len(tf$k0)) {
    put(case, "filled", j, c(yi = tf$yi[fit$k + j], vi = tf$vi[fit$k + j]))
  }
}

# Leave-one-out, cumulative refits, influence, the small-study tests and
# trim-and-fill of one intercept-only model.
questions <- function(case, yi, vi, method, test, cumulOrder, transf) {
  # fitted here, for cumul() finds its order among this function's variables
  fit <- rma(yi, vi, method = method, test = test, control = control)
  k <- length(yi)
  put(case, "model", "all", model(fit))
  # Row i of leave1out() or cumul() (whose p-values are pval or pvals).
  refit <- function(r, i, pval) {
    c(estimate = r$estimate[i], se = r$se[i], stat = r[[3]][i], pval = pval[i],
      ci_lb = r$ci.lb[i], ci_ub = r$ci.ub[i], tau2 = if (method == "FE") 0 else r$tau2[i],
      I2 = r$I2[i], H2 = r$H2[i], QE = r$Q[i], QE_p = r$Qp[i])
  }
  l1o <- leave1out(fit)
  for (i in seq_len(k)) put(case, "leave_one_out", i, refit(l1o, i, l1o$pval))
  cu <- cumul(fit, order = cumulOrder)
  ord <- order(cumulOrder)
  for (i in seq_len(k)) put(case, "cumulative", i, c(study = ord[i], refit(cu, i, cu$pvals)))
  influenceRows(case, fit, TRUE)
  if (k >= 3) {
    trimAndFill(case, fit, test)
    rt <- ranktest(fit)
    put(case, "rank_test", "all", c(tau = unname(rt$tau), pval = rt$pval))
    eg <- regtest(fit)
    put(case, "egger", "all", c(stat = eg$zval, pval = eg$pval, df = eg$dfs))
  }
}

# Each level of a grouping pooled on its own, then the common-effect test of
# the group estimates.
subgroups <- function(case, yi, vi, group, method, test, transf) {
  levels <- sort(unique(as.character(group)), method = "radix")
  est <- se <- numeric(0)
  for (g in levels) {
    take <- as.character(group) == g
    fit <- fitWith(yi[take], vi[take], method, test)
    p <- predict(fit)
    pt <- predict(fit, transf = transf)
    put(case, "subgroups", g,
        c(k = fit$k, model(fit), pi_lb = p$pi.lb, pi_ub = p$pi.ub,
          t_estimate = pt$pred, t_ci_lb = pt$ci.lb, t_ci_ub = pt$ci.ub,
          t_pi_lb = pt$pi.lb, t_pi_ub = pt$pi.ub))
    est <- c(est, fit$beta[1])
    se <- c(se, fit$se[1])
  }
  between <- rma(est, sei = se, method = "FE")
  put(case, "subgroup_test", "all", c(Q = between$QE, df = length(levels) - 1,
                                      pval = between$QEp))
}

# A meta-regression: the moderators as the design, text columns as factors
# with their levels in byte order, the first the reference.
regression <- function(case, yi, vi, data, moderators, method, test) {
  terms <- list()
  for (m in moderators) {
    column <- data[[m]]
    if (is.numeric(column)) {
      terms[[m]] <- column
    } else {
      levels <- sort(unique(column), method = "radix")
      for (l in levels[-1]) terms[[paste0(m, "=", l)]] <- as.numeric(column == l)
    }
  }
  X <- do.call(cbind, terms)
  fit <- fitWith(yi, vi, method, test, mods = X)
  names <- c("intrcpt", names(terms))
  for (j in seq_along(names)) {
    put(case, "coefficients", names[j],
        c(estimate = fit$beta[j], se = fit$se[j], stat = fit$zval[j], pval = fit$pval[j],
          ci_lb = fit$ci.lb[j], ci_ub = fit$ci.ub[j]))
  }
  put(case, "meta_regression", "all",
      c(QM = fit$QM, QM_df = fit$QMdf[1], QM_df2 = fit$QMdf[2], QM_p = fit$QMp,
        tau2 = fit$tau2, I2 = fit$I2, H2 = fit$H2,
        R2 = if (is.null(fit$R2)) NA else fit$R2, QE = fit$QE, QE_df = fit$k - fit$p,
        QE_p = fit$QEp))
  influenceRows(case, fit, FALSE)
  eg <- regtest(fit)
  put(case, "egger", "all", c(stat = eg$zval, pval = eg$pval, df = eg$dfs))
}

putEffects <- function(case, yi, vi) {
  for (i in seq_along(yi)) put(case, "effects", i, c(yi = yi[i], vi = vi[i]))
}
finish <- function(name) {
  write.csv(rows, file.path(here, paste0(name, ".expected.csv")), row.names = FALSE,
            quote = FALSE)
  rows <<- NULL
}

# BCG vaccine trials: log risk ratios; absolute latitude and year numeric, the
# allocation a text.
bcg <- readReview("bcg.csv")
es <- effects(bcg, "RR")
putEffects("effects", es$yi, es$vi)
for (method in c("REML", "DL", "FE", "ML", "PM", "HS", "HE")) {
  for (test in if (method %in% c("REML", "DL")) c("z", "knha") else "z") {
    case <- paste0(method, "-", test)
    questions(case, es$yi, es$vi, method, test, bcg$year, exp)
    subgroups(paste0(case, "-alloc"), es$yi, es$vi, bcg$alloc, method, test, exp)
    subgroups(paste0(case, "-ablat"), es$yi, es$vi, bcg$ablat, method, test, exp)
    regression(paste0(case, "-ablat+year"), es$yi, es$vi, bcg, c("ablat", "year"), method, test)
    regression(paste0(case, "-alloc"), es$yi, es$vi, bcg, c("alloc"), method, test)
    regression(paste0(case, "-ablat+alloc"), es$yi, es$vi, bcg, c("ablat", "alloc"), method, test)
  }
}
finish("bcg")

# Passive smoking and lung cancer: log odds ratios as published (yi, vi),
# years with ties for the cumulative order, the design a text of two levels.
hack <- readReview("hackshaw1998.csv")
putEffects("effects", hack$yi, hack$vi)
for (method in c("REML", "DL", "FE")) {
  for (test in if (method == "REML") c("z", "knha") else "z") {
    case <- paste0(method, "-", test)
    questions(case, hack$yi, hack$vi, method, test, hack$year, exp)
    subgroups(paste0(case, "-design"), hack$yi, hack$vi, hack$design, method, test, exp)
    regression(paste0(case, "-year+design"), hack$yi, hack$vi, hack, c("year", "design"),
               method, test)
  }
}
finish("hackshaw1998")

# Conscientiousness and medication adherence: correlations (Fisher's z), the
# quality a number used as a grouping.
mol <- readReview("molloy2014.csv")
es <- effects(mol, "ZCOR")
putEffects("effects", es$yi, es$vi)
for (method in c("REML", "DL")) {
  for (test in if (method == "REML") c("z", "knha") else "z") {
    case <- paste0(method, "-", test)
    questions(case, es$yi, es$vi, method, test, mol$meanage, transf.ztor)
    subgroups(paste0(case, "-quality"), es$yi, es$vi, mol$quality, method, test, transf.ztor)
    regression(paste0(case, "-meanage+controls"), es$yi, es$vi, mol,
               c("meanage", "controls"), method, test)
  }
}
finish("molloy2014")

# Beyond 170 studies without ties the reference's exact Kendall distribution
# is not available (the count of permutations leaves double precision): the
# normal approximation. A made-up set of 240 studies with a small-study effect.
many <- readReview("many.csv")
yi <- many$yi
vi <- many$vi
fit <- rma(yi, vi, method = "REML", control = control)
putEffects("effects", yi, vi)
rt <- ranktest(fit, exact = FALSE)
put("REML-z", "rank_test", "all", c(tau = unname(rt$tau), pval = rt$pval))
eg <- regtest(fit)
put("REML-z", "egger", "all", c(stat = eg$zval, pval = eg$pval, df = eg$dfs))
trimAndFill("REML-z", fit, "z")
finish("many")

madeWith()
